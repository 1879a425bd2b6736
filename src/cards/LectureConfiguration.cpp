/*
 * Loads the card services' configuration and turns it into the texts the window displays.
 * ActiverConfiguration makes the call, has the answer decoded group by group into the run's card
 * data, then has the fields formatted from those data. Reader pages are built during the walk,
 * because ConfigurationSSV has room for one reader only; versions and destination tables wait
 * until the walk is over. The clock comes from a separate call and can be refreshed on its own.
 */
#include "cards/LectureConfiguration.h"

#include "cards/DonneesCartes.h"
#include "cards/GroupesInformation.h"
#include "cards/HorlogeLecteur.h"
#include "cards/LiaisonLexbrid.h"
#include "cards/ServicesLecteur.h"
#include "common/ConfigVorara.h"
#include "common/ContexteExecution.h"
#include "foundation/Cp1252.h"
#include "foundation/Nombres.h"

QString TexteConfiguration(const QByteArray& champ) {
    return cp1252::decoder(champ);
}

// The result stays between 0 and 1000000, and callers still cap it to their own table. A fraction
// is rounded half away from zero (2.5 counts as 3); a number aLEchelle cannot return gives the
// upper limit.
int CompteConfiguration(const QByteArray& champ) {
    const NombreDecimal n = NombreEnTete(TexteConfiguration(champ));
    if (n.estNegatif() || n.estNul()) return 0;
    const auto entier = n.aLEchelle(0, Arrondi::DemiLoinDeZero);
    return !entier || *entier > 1000000 ? 1000000 : static_cast<int>(*entier);
}

// Takes the two ends, not fixed positions: "0140" gives "01.40", a three-character "123" gives
// "12.23" and an empty text gives ".".
QString VersionAffichee(const QString& v) {
    return v.left(2) + u'.' + v.right(2);
}

QString DateLogicielAffichee(const QString& d) {
    return d.mid(6, 2) + u'/' + d.mid(4, 2) + u'/' + d.left(4);
}

namespace {

void AjouterPageLecteur(const ConfigurationSSV& c, EtatConfiguration& etat) {
    etat.NbLecteurs += 1;
    const int n = std::min(CompteConfiguration(c.Lecteur.Champ[5]), kLogicielsParLecteur);
    // The arrays always describe the reader just decoded: a reader announcing
    // more entries than are kept still gets its own first three.
    for (int e = 1; e <= n; ++e) {
        // Four fields per entry, starting at index 1: entry 1 sits in 1 to 4, entry 2 in 5 to 8,
        // entry 3 in 9 to 12.
        const auto base = static_cast<std::size_t>(4 * e - 3);
        etat.NomLogiciel[e] = TexteConfiguration(c.LogicielsLecteur[base]);
        etat.VersionLogiciel[e] = TexteConfiguration(c.LogicielsLecteur[base + 1]);
        etat.DateLogiciel[e] = TexteConfiguration(c.LogicielsLecteur[base + 2]);
        etat.ChecksumLogiciel[e] = TexteConfiguration(c.LogicielsLecteur[base + 3]);
    }
    // Slots past n may still hold an earlier reader's texts, so this count tells how far the
    // arrays are valid.
    etat.NbLogicielsRetenus = n;
    // Tested after counting: an eleventh reader brings NbLecteurs to 11 while pages stays at ten.
    if (etat.NbLecteurs > kPagesLecteurs) return;

    PageLecteur page;
    page.legende = QStringLiteral("Lecteur ") + QString::number(etat.NbLecteurs);
    page.Champ1 = TexteConfiguration(c.Lecteur.Champ[1]);
    page.Champ2 = TexteConfiguration(c.Lecteur.Champ[2]);
    page.Champ3 = TexteConfiguration(c.Lecteur.Champ[3]);
    page.Champ4 = TexteConfiguration(c.Lecteur.Champ[4]);
    for (int e = 1; e <= n; ++e)
        page.Logiciel << etat.NomLogiciel[e] + u'\t' + VersionAffichee(etat.VersionLogiciel[e]) + u'\t' +
                             DateLogicielAffichee(etat.DateLogiciel[e]) + u'\t' + etat.ChecksumLogiciel[e];
    etat.pages << page;
}

void RemplirChamps(ServicesLecteur& s, EtatConfiguration& etat) {
    const ConfigurationSSV& c = Cartes(s.contexte()).ConfigurationSSV;
    auto version = [](const QByteArray& champ) { return VersionAffichee(TexteConfiguration(champ)); };
    etat.VersionSSV = version(c.Entete.Champ[1]);
    etat.VersionGALSS = version(c.Entete.Champ[2]);
    etat.VersionPSS = version(c.Entete.Champ[3]);
    AfficherDateHeureLecteur(s, etat);
    etat.VersionDllSSV = version(c.Composants.Champ[1]);
    etat.NoVersionTabExterne = version(c.Composants.Champ[3]);
    etat.Label_LibelleFichierTableExterne =
        QStringLiteral("Libellé Fichier Tables Externes : ") + TexteConfiguration(c.Composants.Champ[2]);
    etat.VersionGalss63 = version(c.GALSS.Champ[1]);
    etat.VersionGalssClient = version(c.GALSS.Champ[3]);
    etat.VersionGalssServeur = version(c.GALSS.Champ[2]);
    etat.VersionGalssInfo = version(c.GALSS.Champ[4]);
    // One row per destination table: its number, then the scheme and the
    // file version that the entry holds separated by a blank.
    etat.fpListeTableDest.clear();
    // Index 0 is not used, so the last valid index is size() - 1; a larger announced count is cut
    // to it.
    const int n = std::min<int>(CompteConfiguration(c.Composants.Champ[4]),
                                static_cast<int>(c.TablesDestinataires.size()) - 1);
    for (int i = 1; i <= n; ++i) {
        const QString entree =
            TexteConfiguration(c.TablesDestinataires[static_cast<std::size_t>(i)]).trimmed();
        // The entry is already trimmed, so a blank found here has text before it; without one, the
        // whole entry is the scheme and the version stays empty.
        const qsizetype blanc = entree.indexOf(u' ');
        const QString regime = blanc < 0 ? entree : entree.left(blanc);
        const QString version = blanc < 0 ? QString() : entree.mid(blanc + 1).trimmed();
        etat.fpListeTableDest << QString::number(i) + u'\t' + regime + u'\t' + version;
    }
}

} // namespace

void ParcourirConfiguration(DonneesCartes& cartes, EtatConfiguration& etat, const QByteArray& tampon) {
    for (const GroupeInformation& g : GroupesDeReponse(tampon)) {
        DecoderGroupe(cartes, g.numero, g.donnees);
        if (g.numero == 61) AjouterPageLecteur(cartes.ConfigurationSSV, etat);
    }
}

bool ActiverConfiguration(ServicesLecteur& s, EtatConfiguration& etat) {
    if (etat.ConfigLue) return true;
    ContexteExecution& ctx = s.contexte();
    const QString titre = QStringLiteral("Fonction SSV : Lecture Configuration ");
    QByteArray tampon;
    const AppelLexbrid a = Lire_Config(ctx, tampon);
    // Shown before the code is tested, so the viewer also gets the buffer of a failed reading.
    if (s.visuGroupesSSV()) s.afficherGroupeInfo(tampon);
    if (!a.effectue) s.ecrireTrace(a.erreurSysteme);
    if (a.code != 0) {
        s.afficherMessageErreur(a.code, s.libelleErreurSSV(a.code), titre, QString());
        return false;
    }
    ParcourirConfiguration(Cartes(ctx), etat, tampon);
    RemplirChamps(s, etat);
    // Set on success only, so a failed reading is tried again at the next activation.
    etat.ConfigLue = true;
    return true;
}

void AfficherDateHeureLecteur(ServicesLecteur& s, EtatConfiguration& etat) {
    QString dateHeure;
    // A clock failure only changes this text; the activation still succeeds.
    etat.txtDateHeure = LireDateHeureLecteur(s, dateHeure).reussi()
                            ? DateHeureAffichee(dateHeure)
                            : QStringLiteral("Problème Lecture Date Heure");
}

void MajDateHeure(ServicesLecteur& s, EtatConfiguration& etat) {
    MAJ_DateHeureLecteur(s, QStringLiteral("#1"));
    AfficherDateHeureLecteur(s, etat);
}
