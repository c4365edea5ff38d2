#pragma once

class QCoreApplication;

namespace paneo {

// The texts are written in English with %n where they count something; the
// English translation gives those their singular and plural forms. Installed
// once per application object, which owns it.
void installTranslations(QCoreApplication &application);

} // namespace paneo
