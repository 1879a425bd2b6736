/*
 * Passes the requests of the reader commands on to the free functions that do the work, giving
 * each the part of the run's context it needs. With no window here, the group viewer becomes a
 * trace line and the clock confirmation answers as abandoned.
 */
#include "cards/ServicesLecteur.h"

#include "cards/LibellesSSV.h"
#include "cards/SelectionLecteur.h"
#include "common/ConfigVorara.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/Trace.h"

QString ServicesLecteur::nomLADLecteur(int index) {
    return NomLADLecteur(m_contexte, index);
}

QString ServicesLecteur::libelleErreurSSV(std::int32_t code) {
    return LibelleErreurSSV(m_contexte.bases.BaseDico, code);
}

void ServicesLecteur::afficherMessageErreur(std::int32_t numero, const QString& message, const QString& titre,
                                            const QString& aide) {
    AfficherMessageErreur(m_contexte.communs, numero, message, titre, aide);
}

// Bytes are written as blank-separated hexadecimal pairs, so 0x01 0xAF reads "01 af".
void ServicesLecteur::afficherGroupeInfo(const QByteArray& tampon) {
    // The viewer is a window: the core notes the buffer in the trace.
    ecrireTrace(QStringLiteral("Groupes d'informations : ") + QString::fromLatin1(tampon.toHex(' ')));
}

QString ServicesLecteur::confirmerDateHeure(const QString&) {
    return {};
}

void ServicesLecteur::ecrireTrace(const QString& texte) {
    EcrireTrace(m_contexte.requete, m_contexte.horloge, texte);
}

// The text comes through the virtual method, so a derived class that replaces it changes this line
// too.
QString LigneErreurSSV(ServicesLecteur& s, std::int32_t code) {
    return LigneErreurSSV(code, s.libelleErreurSSV(code));
}

bool ServicesLecteur::visuGroupesSSV() {
    return VisuGroupesSSV(m_contexte.requete);
}
