/*
 * Decides what the properties window says about re-routing and where its settings are saved. The
 * switch read into the request at start-up comes back as the reroutageCNDA argument of the
 * message, where a network that goes through a concentrator takes precedence over it. Saving
 * follows the kind of transmission, not that choice.
 */
#include "transmission/ProprietesTransmission.h"

#include "common/ConfigVorara.h"
#include "common/ContexteExecution.h"

void LireOptionsCNDA(EtatRequete& requete) {
    requete.ReroutageCNDA = DrapeauOui(LireINI(requete, requete.RepEchange + QStringLiteral("VORARA.INI"),
                                               QStringLiteral("CNDA"), QStringLiteral("Adr_CNDA")));
}

// Everything but the four listed texts counts as a concentrator, an empty parameter included. The
// comparison is on text, not on numbers: " 2 " is false once trimmed, but "02" is true.
bool TeletransVersOCT(const QString& reseauMessagerie) {
    const QString t = reseauMessagerie.trimmed();
    return t != u"0" && t != u"2" && t != u"4" && t != u"5";
}

QString MessageProprietes(std::int32_t type, const QString& reseauMessagerie, bool reroutageCNDA,
                          const std::optional<QString>& versionRSS) {
    const QString crlf = QStringLiteral("\r\n");
    QString m = type != 0 ? crlf : QString();
    if (TeletransVersOCT(reseauMessagerie))
        m += QStringLiteral("Télétransmission vers OCT (Re-routage Impossible) ");
    else if (reroutageCNDA)
        m += QStringLiteral("Re-routage vers le Serveur de Tests du CNDA ");
    else
        m += QStringLiteral("Télétransmission normale (Re-routage non Actif) ");
    m += crlf + crlf;
    // chopped() must not be asked for more characters than there are, hence the test for an empty
    // answer: "4.1x" gives "4.1" and "" stays "".
    if (type == 0) {
        // The library's text ends with a character that is not the version's.
        if (versionRSS)
            m += QStringLiteral("Version de l'API de Messagerie RSS : ") + crlf +
                 versionRSS->chopped(versionRSS->isEmpty() ? 0 : 1);
        else
            m += QStringLiteral("Anomalie sur Version de l'API de Messagerie RSS ") + crlf;
    }
    return m;
}

// The two families have separate writers, chosen as in SessionTransmission::ok. True means that
// the kind belongs to one of them.
bool EnregistrerProprietes(ContexteExecution& ctx, std::int32_t type, const ParametresReseau& p) {
    if (ReseauVitAPP(type)) {
        MAJ_VitAPP(ctx.ihm(), ctx.requete.RepEchange, type, p);
        return true;
    }
    if (ReseauVitWS(type)) {
        MAJ_VitWS(ctx.requete.RepEchange, type, p);
        return true;
    }
    return false;
}
