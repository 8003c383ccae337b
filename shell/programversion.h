#pragma once

// The version shown in the window and sent to the update service.
inline constexpr char kProgramVersion[] = "4.2.6";
