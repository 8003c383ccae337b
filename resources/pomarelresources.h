#pragma once

// Registers the resource trees compiled into the static pomarel_resources
// library (":/images/" and the others). Call once before the first use.
void initPomarelResources();
