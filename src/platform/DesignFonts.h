#pragma once
// The fonts the windows and the grid are designed in (Tahoma, MS Sans Serif,
// Arial), mapped onto free fonts with the same metrics where the desktop
// lacks them. Done once at program start, before any window is made.

#include <QString>
#include <QStringView>

namespace qbx {

void UseDesignFonts();

// The family to ask for where a window is designed in `family`: the family
// itself where the desktop has it (or the program added it), else the face
// with its metrics that stands in for it (Liberation Sans for Arial). A font
// asked for by a family Qt does not know has it sort every face on the
// desktop for a stand-in, at every start. Before UseDesignFonts, `family`.
QString DesignFamily(QStringView family);

}  // namespace qbx
