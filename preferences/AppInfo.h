#pragma once
// The program's name, version and the maker's website address. Every use of
// the title (captions, messages, settings folder, registry key) reads it here.

#include <QString>

// "Velmarch".
QString ApplicationTitle();
// "2.3" (PROJECT_VERSION in CMakeLists.txt): shown in the caption and the About box.
QString ProgramVersion();
// The maker's website root, an HTTPS address without a trailing slash.
QString MakerWebsiteAddress();
// The website address without its scheme, as the About box writes it.
QString MakerWebsiteAddressWithoutScheme();
// The maker's website with Path ("/contact") appended.
QString MakerWebsitePage(const QString& Path);
