#pragma once

// The application-wide pointer as a state, not a stack: setting Default after
// two Hourglass calls really restores the arrow.
enum class MousePointer { Default, Hourglass };

void SetMousePointer(MousePointer pointer);
MousePointer CurrentMousePointer();
