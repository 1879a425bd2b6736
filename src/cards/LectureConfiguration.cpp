#include "cards/LectureConfiguration.h"

#include "cards/GroupesInformation.h"
#include "cards/HorlogeLecteur.h"
#include "cards/LiaisonLexbrid.h"
#include "cards/ServicesLecteur.h"
#include "common/ContexteExecution.h"

QString VersionAffichee(const QString& v) {
    return v.left(2) + u'.' + v.right(2);
}

QString DateLogicielAffichee(const QString& d) {
    return d.mid(6, 2) + u'/' + d.mid(4, 2) + u'/' + d.left(4);
}

namespace {

void AjouterPageLecteur(EtatConfiguration& etat) {
    const ConfigurationSSV& c = etat.config;
    etat.NbLecteurs += 1;
    const int n = std::min(CompteConfiguration(c.NbLogicielsLecteur), kLogicielsParLecteur);
    // The arrays always describe the reader just decoded: a reader announcing
    // more entries than are kept still gets its own first three.
    for (int e = 1; e <= n; ++e) {
        const auto base = static_cast<std::size_t>(4 * e - 4);
        etat.NomLogiciel[e] = c.LogicielsLecteur[base];
        etat.VersionLogiciel[e] = c.LogicielsLecteur[base + 1];
        etat.DateLogiciel[e] = c.LogicielsLecteur[base + 2];
        etat.ChecksumLogiciel[e] = c.LogicielsLecteur[base + 3];
    }
    etat.NbLogicielsRetenus = n;
    if (etat.NbLecteurs > kPagesLecteurs) return;

    PageLecteur page;
    page.legende = QStringLiteral("Lecteur ") + QString::number(etat.NbLecteurs);
    page.Champ1 = c.ConstructeurLecteur;
    page.Champ2 = c.TypeLecteur;
    page.Champ3 = c.NoSerieLecteur;
    page.Champ4 = c.SystemeExploitation;
    for (int e = 1; e <= n; ++e)
        page.Logiciel << etat.NomLogiciel[e] + u'\t' + VersionAffichee(etat.VersionLogiciel[e]) + u'\t' +
                             DateLogicielAffichee(etat.DateLogiciel[e]) + u'\t' + etat.ChecksumLogiciel[e];
    etat.pages << page;
}

void RemplirChamps(ServicesLecteur& s, EtatConfiguration& etat) {
    const ConfigurationSSV& c = etat.config;
    etat.VersionSSV = VersionAffichee(c.VersionSSV);
    etat.VersionGALSS = VersionAffichee(c.VersionGALSS);
    etat.VersionPSS = VersionAffichee(c.VersionPSS);
    AfficherDateHeureLecteur(s, etat);
    etat.VersionDllSSV = VersionAffichee(c.VersionDllSSV);
    etat.NoVersionTabExterne = VersionAffichee(c.VersionTablesExternes);
    etat.Label_LibelleFichierTableExterne =
        QStringLiteral("Libellé Fichier Tables Externes : ") + c.LibelleTablesExternes;
    etat.VersionGalss63 = VersionAffichee(c.VersionGalss63);
    etat.VersionGalssClient = VersionAffichee(c.VersionGalssClient);
    etat.VersionGalssServeur = VersionAffichee(c.VersionGalssServeur);
    etat.VersionGalssInfo = VersionAffichee(c.VersionGalssInfo);
    // One row per destination table: its number, then the scheme and the
    // file version that the entry holds separated by a blank.
    etat.fpListeTableDest.clear();
    const int n = std::min<int>(CompteConfiguration(c.NbTablesDestinataires),
                                static_cast<int>(c.TablesDestinataires.size()));
    for (int i = 1; i <= n; ++i) {
        const QString entree = c.TablesDestinataires[static_cast<std::size_t>(i - 1)].trimmed();
        const qsizetype blanc = entree.indexOf(u' ');
        const QString regime = blanc < 0 ? entree : entree.left(blanc);
        const QString version = blanc < 0 ? QString() : entree.mid(blanc + 1).trimmed();
        etat.fpListeTableDest << QString::number(i) + u'\t' + regime + u'\t' + version;
    }
}

} // namespace

void ParcourirConfiguration(EtatConfiguration& etat, const QByteArray& tampon) {
    for (const GroupeInformation& g : GroupesDeReponse(tampon)) {
        DecoderGroupeConfiguration(etat.config, g.numero, g.donnees);
        if (g.numero == 61) AjouterPageLecteur(etat);
    }
}

bool ActiverConfiguration(ServicesLecteur& s, EtatConfiguration& etat) {
    if (etat.ConfigLue) return true;
    ContexteExecution& ctx = s.contexte();
    const QString titre = QStringLiteral("Fonction SSV : Lecture Configuration ");
    QByteArray tampon;
    const AppelLexbrid a = Lire_Config(ctx, tampon);
    if (s.visuGroupesSSV()) s.afficherGroupeInfo(tampon);
    if (!a.effectue) {
        s.ecrireTrace(a.erreurSysteme);
        ctx.ihm().information(a.erreurSysteme, titre, dialogues::Icone::Critique);
        return false;
    }
    if (a.code != 0) {
        s.afficherMessageErreur(a.code, s.libelleErreurSSV(a.code), titre, QString());
        return false;
    }
    ParcourirConfiguration(etat, tampon);
    RemplirChamps(s, etat);
    etat.ConfigLue = true;
    return true;
}

void AfficherDateHeureLecteur(ServicesLecteur& s, EtatConfiguration& etat) {
    QString dateHeure;
    etat.txtDateHeure = LireDateHeureLecteur(s, dateHeure).reussi()
                            ? DateHeureAffichee(dateHeure)
                            : QStringLiteral("Problème Lecture Date Heure");
}

void MajDateHeure(ServicesLecteur& s, EtatConfiguration& etat) {
    MAJ_DateHeureLecteur(s, QStringLiteral("#1"));
    AfficherDateHeureLecteur(s, etat);
}
