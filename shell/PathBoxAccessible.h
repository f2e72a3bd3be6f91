#pragma once
// The path boxes as assistive technology hears them: named by their side
// ("Left path"), with the path as their value. Qt's own interface for an
// editable combo box on Linux gives the typed text as its name, so a filled
// box lost its name there.

// Makes Qt use that interface for the combo boxes named cmbLeft and cmbRight; safe to call often.
void InstallPathBoxAccessibility();
