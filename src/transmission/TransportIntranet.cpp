/*
 * Hands a lot file to the kit by two writes: the copy into the deposit directory, then a line in
 * its list. The line carries the recipient, deposit name, subject, description and a checksum of
 * these. A refusal at either write goes to the report and returns false, and a copy that could not
 * be listed is removed. Returns are left to the reception analysis.
 */
#include "transmission/TransportIntranet.h"

#include "common/ContexteExecution.h"
#include "common/FichiersEchange.h"
#include "common/Trace.h"
#include "foundation/Cp1252.h"
#include "platform/db/TableParCle.h"
#include "transmission/AidesTransmission.h"
#include "transmission/AnalyseReceptionOCT.h"
#include "transmission/SessionTransmission.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// No row for the regime and a null type both give an empty text; the deposit name then ends with
// its dot.
QString TypeDestinataire(const db::Base& dico, const QString& regime) {
    const auto v =
        db::valeurParCle(dico, QStringLiteral("Code Régime"), {regime}, QStringLiteral("Type Destinataire"));
    return v && !v->estNul() ? v->texte().trimmed() : QString();
}

} // namespace

// "AB" gives 65 + 66 = 131, hence "00000083". The cast to unsigned char makes an accented letter
// count for its code, 233 for "é", where a signed char would subtract.
QString SommeControleLigne(const QString& texte) {
    quint32 somme = 0;
    for (const char c : cp1252::encoder(texte))
        somme += static_cast<unsigned char>(c);
    return QString::number(somme, 16).toUpper().rightJustified(8, u'0');
}

// Takes the characters at positions 5 to 7, counted from 0: user "K", file "ABCDE123" and type
// "CP" give "K123.cp".
QString NomDepotOCT(const QString& noThales, const QString& nomFichier, const QString& typeDestinataire) {
    return noThales + nomFichier.mid(5, 3) + u'.' + typeDestinataire.toLower();
}

// The name becomes the end of a path, so both kinds of separator are refused; the test on the
// leading dot covers "." and ".." as well.
bool NomDeFichierSimple(const QString& nom) {
    if (nom.isEmpty() || nom.startsWith(u'.')) return false;
    for (const QChar c : nom)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20) return false;
    return true;
}

bool Envoi_Message_OCT_SanteSurf(SessionTransmission& s, std::int32_t index) {
    ContexteExecution& ctx = s.contexte();
    s.AjoutInfoTraceEmissionCommunes(index);
    const FichierAEmettre& f = s.FichiersAEmettre.at(index);
    const ParametresSession& p = s.parametres;
    const QString destinataire = RemplirMessageDestinataire(f, ctx.requete.ReroutageCNDA);
    // Called for its effect: it fills SujetMessage when that is empty, and the zones, the list
    // line and the log below read it from there.
    s.sujetMessage(f);
    s.zones.To = destinataire;
    s.zones.Subject = s.SujetMessage;
    s.zones.From = QStringLiteral("Id Thales ") + p.NoThales;
    s.zones.ContentType = QStringLiteral("Application/EDI-consent");
    s.zones.AttachedFile = f.Repertoire + f.NomFichier;
    const QString nom = NomDepotOCT(p.NoThales, f.NomFichier, TypeDestinataire(ctx.bases.BaseDico, f.Regime));
    QString description;
    // A mode other than "0" or "2" leaves the description empty, and its field in the list line
    // stays empty between two semicolons.
    if (f.ModeFichier == u"0") description = QStringLiteral("FSE/B2");
    if (f.ModeFichier == u"2") description = QStringLiteral("FSETEST/B2");
    s.zones.ContentDescription = description;
    QString ligne = destinataire + u';' + nom + u';' + s.SujetMessage + u';' + description + u';';
    // The sum is computed before the append, so it covers the four fields with their semicolons,
    // the last one included, but not itself.
    ligne += SommeControleLigne(ligne) + u';';
    const QString depot = p.RepEmissionPartenaire + nom;
    TraceTransfert(ctx.requete, ctx.horloge,
                   QStringLiteral("Transfert de ") + p.RepTeletransmission + f.NomFichier +
                       QStringLiteral(" dans ") + depot);

    // The kit's user comes from outside: a name that would leave the
    // deposit directory is refused. A file of the same name still waiting
    // there (the names come back every thousand files) is the kit's, not
    // to be written over.
    QString refus;
    // The order matters: the copy is tried only once the name is plain and free. The link test is
    // needed because exists() follows links and answers false for one whose target is gone.
    if (!NomDeFichierSimple(nom))
        refus = QStringLiteral("nom de dépôt invalide « ") + nom + QStringLiteral(" »");
    else if (QFileInfo::exists(depot) || QFileInfo(depot).isSymLink())
        refus = QStringLiteral("un fichier ") + nom + QStringLiteral(" attend encore dans le dépôt du kit");
    else if (!CopierFichierEntier(p.RepTeletransmission + f.NomFichier, depot))
        refus = QStringLiteral("copie impossible dans ") + p.RepEmissionPartenaire;
    if (refus.isEmpty()) {
        s.AJOUT_Mouchard(p.NomPS + QStringLiteral("   No Emetteur  ") + p.NoEmetteur + QStringLiteral("  ") +
                         s.zones.From);
        s.AJOUT_Mouchard(QStringLiteral("Depot du Fichier : ") + nom);
        s.AJOUT_Mouchard(QStringLiteral("Enveloppe : ") + s.SujetMessage);
        // Listed only after the copy is whole, so the list never names a file that is not there
        // yet.
        if (!AjouterAuFichier(p.RepEmissionPartenaire + QStringLiteral("svthal.lst"), ligne + kCRLF)) {
            // Not listed, the copy would never be sent: it goes too.
            QFile::remove(depot);
            refus = QStringLiteral("inscription impossible dans svthal.lst");
        }
    }
    // Refusals before the copy, in the copy and at the listing all meet here, so each gives one
    // report line, kept for the answer as well.
    if (!refus.isEmpty()) {
        s.Ajout_Rapport(QStringLiteral("Dépôt impossible du Fichier ") + f.NomFichier.trimmed() +
                            QStringLiteral(" : ") + refus,
                        true);
        return false;
    }
    s.AJOUT_Mouchard(QStringLiteral("--->>  Insertion du Fichier dans Svthal.lst "));
    s.AJOUT_Mouchard(QStringLiteral("  "));
    s.Ajout_Rapport(QStringLiteral("Dépôt du Fichier ") + nom.trimmed() +
                        QStringLiteral(" A l'attention de ") + destinataire +
                        (f.ModeFichier == u"2" ? QStringLiteral(" (mode test)") : QString()),
                    true);
    return true;
}

void TransportIntranet::recevoir(SessionTransmission& s) {
    AnalyseReception_OCT_SANTESURF(s);
}

std::unique_ptr<TransportTransmission> TransportIntranetOCT() {
    return std::make_unique<TransportIntranet>();
}
