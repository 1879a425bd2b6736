/*
 * Converts the trimmed transmission type to a number, unreadable text giving 0.
 */
#include "lots/EtatFormatage.h"

int ParametresFormatage::typeNumerique() const {
    bool ok = false;
    const int n = TypeTeletransmission.trimmed().toInt(&ok);
    return ok ? n : 0;
}
