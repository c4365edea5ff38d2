/*
 * Loads the English translation from the resources into a translator owned by the application,
 * deleting it when the load fails.
 */
#include "desktop/Translations.h"

#include <QCoreApplication>
#include <QTranslator>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

void installTranslations(QCoreApplication &application)
{
    auto *english = new QTranslator(&application);
    if (english->load(u":/paneo/translations/paneo_en.qm"_s))
        QCoreApplication::installTranslator(english);
    else
        delete english;
}

} // namespace paneo
