/*
 * Carries the proof of rights from a care sheet to the dialog's fields and back. Loading turns the
 * stored nature into an option number and validation turns it back through NatureDeLOption, so the
 * two switches have to stay inverse to each other. Validation trims and normalises the dialog's
 * values as it goes, but touches the sheet after the last check has passed.
 */
#include "caresheet/PieceJustificative.h"

#include "common/DatesSaisies.h"
#include "foundation/Textes.h"
#include "platform/dialogs/Dialogues.h"
#include "tariff/FeuilleSoins.h"

#include <algorithm>

namespace {

const QString kTitreDate = QStringLiteral("Date de validité de la Pièce justificative");
const QString kAttention = QStringLiteral("Attention "); // the trailing blank is the dialog's own

} // namespace

std::int16_t NatureDeLOption(int option) {
    switch (option) {
    case 0:
    case 1:
    case 2:
        return static_cast<std::int16_t>(option);
    // Option 3 is stored as 4, and ChargerPieceJustificative maps 4 back to 3. A stored 3 would
    // match no case there and leave the option at -1.
    case 3:
        return 4;
    default:
        return -1;
    }
}

bool PieceJustificativeManquante(const FeuilleSoins& f) {
    return f.ModeSecurisation == 0 && f.NaturePieceJustificative == kNaturePieceNonRenseignee;
}

SaisiePieceJustificative ChargerPieceJustificative(const FeuilleSoins& f) {
    SaisiePieceJustificative s;
    s.IndicAM = f.IndicateurAlsaceMoselle == u"O";
    if (!f.OriginePiece.isEmpty()) s.Origine = f.OriginePiece;
    if (!f.DatePieceJustificative.isEmpty()) s.Date_Valid = f.DatePieceJustificative;
    switch (f.NaturePieceJustificative) {
    case 0:
    case 1:
    case 2:
        s.OptionPJ = f.NaturePieceJustificative;
        break;
    case 4:
        s.OptionPJ = 3;
        break;
    case kNaturePieceNonRenseignee:
        // With ModeSecurisation 0 the option stays at -1, so validation refuses until a nature is
        // chosen.
        if (f.ModeSecurisation == 1) s.OptionPJ = 3;
        break;
    default:
        break;
    }
    return s;
}

bool ValiderPieceJustificative(SaisiePieceJustificative& s, FeuilleSoins& f, dialogues::Dialogues& ihm,
                               const Horloge& horloge) {
    s.champFautif.clear();
    const std::int16_t nature = NatureDeLOption(s.OptionPJ);
    if (nature < 0) {
        ihm.information(QStringLiteral("La Nature de la pièce justificative n'est pas indiquée."), kAttention,
                        dialogues::Icone::Exclamation);
        return false;
    }
    s.Date_Valid = SansBlancsAutour(s.Date_Valid);
    if (!s.Date_Valid.isEmpty()) {
        // The check works on a copy: a refused entry keeps its text, less the outer blanks, and
        // the copy replaces it on acceptance.
        QString date = s.Date_Valid;
        if (AnalyseSaisieDate(date, kTitreDate, 0, &ihm, horloge) != kDateAcceptee) {
            s.champFautif = QStringLiteral("Date_Valid");
            return false;
        }
        s.Date_Valid = date;
    }
    if (s.origineActive()) {
        // The office goes into the FSE as up to 3 digits: a sign, a decimal
        // separator or a blank would spoil that field.
        const bool chiffres =
            std::all_of(s.Origine.cbegin(), s.Origine.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (!s.Origine.isEmpty() && !chiffres) {
            ihm.information(QStringLiteral("L'Origine de la pièce justificative n'est pas Valide.\r\n"
                                           "Saisir le No de la caisse ayant délivré la carte assuré social."),
                            kAttention, dialogues::Icone::Exclamation);
            s.champFautif = QStringLiteral("Origine");
            return false;
        }
    } else {
        // An office typed before the option was changed must not reach the sheet. An empty office
        // is accepted even for option 2.
        s.Origine.clear();
    }
    f.OriginePiece = s.Origine;
    f.DatePieceJustificative = s.Date_Valid;
    f.NaturePieceJustificative = nature;
    f.IndicateurAlsaceMoselle = s.IndicAM ? QStringLiteral("O") : QStringLiteral("N");
    return true;
}
