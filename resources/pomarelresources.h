#pragma once

// Registers the pictures (":/images/") compiled into the static
// pomarel_resources library. Call once before the first use.
void initPomarelResources();
