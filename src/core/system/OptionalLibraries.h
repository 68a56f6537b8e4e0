// Optional system libraries. Desktop composition is the only one the program asks about; it
// does not exist on this platform, so the reminder windows take the form the program uses when
// the library is missing.
#pragma once

// Desktop composition; false when the composition library is not bound.
bool IsCompositionEnabled();
