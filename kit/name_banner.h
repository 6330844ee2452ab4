#pragma once
#include "console/console.h"

namespace korav {

// The title frame with "КОРАВЕЛЛИНА" inside it in large letters of the shade character, black
// on light grey: eleven letters five columns wide and twelve rows high (rows 6..17), one
// blank column apart from column 6 on.
void drawNameBanner(Console& console);

}  // namespace korav
