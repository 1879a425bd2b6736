#include "cards/ServicesLecteur.h"

#include "common/ConfigVorara.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/Trace.h"

QString ServicesLecteur::nomLADLecteur(int) {
    return {};
}

QString ServicesLecteur::libelleErreurSSV(std::int32_t code) {
    return QStringLiteral("Code Retour ") + CodeHexa(code) + QStringLiteral("\r\n");
}

void ServicesLecteur::afficherMessageErreur(std::int32_t numero, const QString& message, const QString& titre,
                                            const QString& aide) {
    AfficherMessageErreur(m_contexte, numero, message, titre, aide);
}

void ServicesLecteur::afficherGroupeInfo(const QByteArray& tampon) {
    // The viewer takes the buffer one byte a character.
    AfficherGroupeInfo(m_contexte, QString::fromLatin1(tampon));
}

QString ServicesLecteur::confirmerDateHeure(const QString&) {
    return {};
}

void ServicesLecteur::ecrireTrace(const QString& texte) {
    EcrireTrace(m_contexte, texte);
}

QString CodeHexa(std::int32_t code) {
    return QString::number(static_cast<std::uint32_t>(code), 16).toUpper();
}

QString PremiereLigne(const QString& texte) {
    const qsizetype fin = texte.indexOf(QStringLiteral("\r\n"));
    return fin < 0 ? texte : texte.left(fin);
}

QString LigneErreurSSV(ServicesLecteur& s, std::int32_t code) {
    return QStringLiteral("ERR") + CodeHexa(code) + u' ' + PremiereLigne(s.libelleErreurSSV(code));
}

bool ServicesLecteur::visuGroupesSSV() {
    const EtatRequete& r = m_contexte.requete;
    return DrapeauOui(LireINI(r, r.RepEchange + QStringLiteral("VORARA.INI"), QStringLiteral("CNDA"),
                              QStringLiteral("Visu_API")));
}
