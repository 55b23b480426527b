#pragma once
// The fonts the windows and the grid are designed in (Tahoma, MS Sans Serif,
// Arial), mapped onto free fonts with the same metrics where the desktop
// lacks them. Done once at program start, before any window is made.

namespace qbx {

void UseDesignFonts();

}  // namespace qbx
