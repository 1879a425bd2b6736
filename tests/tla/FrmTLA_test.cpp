// The portable-reader window over its logic: its tabs filled with demo
// data (pictures under the artefacts), its buttons, and the debugging
// switch that shows the card-services buffers in the group viewer only.
#include "PosteTLA.h"
#include "cards/ui/Enregistrement.h"
#include "cards/ui/ServicesLecteurFenetres.h"
#include "support/BeneficiairesLecteur.h"
#include "support/Photographie.h"
#include "tla/ui/FrmTLA.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using dialogues::Reponse;
using tla::GestionTLA;

namespace {

// Finds a child by object name and by type T, so a widget of another class under the same name
// gives null too. EXPECT_NE only records the failure and null is still returned: a caller that
// dereferences the result at once then crashes.
template <class T> T* Enfant(QWidget& f, const char* nom) {
    T* w = f.findChild<T*>(QString::fromLatin1(nom));
    EXPECT_NE(w, nullptr) << nom;
    return w;
}

// A reader the professional has used: sheets prepared, two of them loaded
// and one secured, two erroneous reader sheets, two beneficiaries read.
void Demonstration(PosteTLA& p) {
    // The order of these steps makes the state: what is prepared before the loading goes to the
    // reader, what is prepared after it stays waiting.
    p.identite("SecurisationPdTAuto=0\r\nVersionLogiciel=0207\r\n");
    for (const char* n : {"000000011", "000000012"})
        p.preparer(QString::fromLatin1(n), 1, QStringLiteral("MOREAU ANNE"));
    {
        GestionTLA g(p.s);
        // A failed ASSERT leaves this function only, not the test that called it, which would
        // carry on with half the data.
        ASSERT_TRUE(g.activer());
        g.changerOnglet(1);
        // The expected message is announced before the call that raises it, as everywhere in these
        // tests.
        p.ihm->attendreMessage(Reponse::OK, QStringLiteral("Chargement des FSE Pdt terminé !"));
        g.chargementFSE();
    }
    // Only 000000011 gets a .sec file. 000000012 stays without one, which is why the unloading
    // below counts one secured sheet and one unsecured.
    p.lecteur.ecrire(QStringLiteral("tla/751123456/pdt/000000011.sec"), "20260316\r\n");
    p.lecteur.ecrire(QStringLiteral("tla/751123456/beneficiaires/DURAND.grp"),
                     lecteur::Beneficiaire(lecteur::CarteFamille(), 1,
                                           lecteur::Contexte({"20260315", "ML", "N", "", "", "", ""})));
    // This sheet lies under another number, 692012347, and the unloading expected below lists two
    // sheets, not three.
    p.lecteur.ecrire(QStringLiteral("tla/692012347/pdt/000000099.b2s"), "x");
    // Prepared once the loading is over, so these two are the rows the loading tab must show,
    // 000000001 first.
    for (const char* n : {"000000001", "000000002"})
        p.preparer(QString::fromLatin1(n));
    // Written straight into the table, with only the invoice number bound. These two rows are the
    // "2 FSE" of the question asked on leaving.
    for (const char* n : {"900000001", "900000002"})
        p.groupe(
            QStringLiteral("INSERT INTO FACT_TLA_ERRONEES (NumPSfacturation, NoFacture, DateFSE, "
                           "NomBeneficiaire, PrenomBeneficiaire, NoImmatriculation, Cotation, Honoraires) "
                           "VALUES ('751123456', ?, '20260310', 'PETIT', 'LUC', '180017512300012', 'V+ID', "
                           "'32.50 E')"),
            {QString::fromLatin1(n)});
}

} // namespace

// One scenario from start to end: each tab works on the state the previous one left, so the blocks
// can't be reordered or run alone.
TEST(FrmTLA, QuatreOngletsRemplis) {
    PosteTLA p;
    Demonstration(p);
    FrmTLA f(p.s);
    ASSERT_TRUE(f.activer());
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Fonctionalités Terminal Lecteur Applicatif"));
    EXPECT_EQ(Enfant<QPushButton>(f, "button_annuler")->text(), QStringLiteral("Quitter"));
    EXPECT_EQ(Enfant<QLineEdit>(f, "NoSerie")->text(), QStringLiteral("SN42"));
    EXPECT_EQ(Enfant<QTableWidget>(f, "ListeCompteurs")->rowCount(), 2);
    test::EnregistrerImage(f, QStringLiteral("FrmTLA_Identification"));

    auto* onglets = Enfant<OngletsTLA>(f, "Onglets");
    // The tab is changed through a property found by name at run time. A misspelt name would
    // compile and simply change nothing, so the checks that follow are what reveal it.
    onglets->setProperty("onglet", 1);
    auto* liste = Enfant<ListeTLA>(f, "fpListeFSE");
    ASSERT_EQ(liste->rowCount(), 2);
    EXPECT_EQ(liste->item(0, 5)->text(), QStringLiteral("000000001"));
    auto* supprimer = Enfant<QPushButton>(f, "CmdSuppressionFSEpdt");
    // Deleting needs a chosen row: the button is disabled first, then enabled once row 1, the
    // second counting from 0, is selected.
    EXPECT_FALSE(supprimer->isEnabled());
    liste->setProperty("ligneChoisie", 1);
    EXPECT_TRUE(supprimer->isEnabled());
    EXPECT_TRUE(Enfant<QPushButton>(f, "BoutonChargementFSE")->isEnabled());
    test::EnregistrerImage(f, QStringLiteral("FrmTLA_ChargementFSE"));

    // The unloading: the workstation sheet secured taken, the other given
    // back for loading; the list and its counters shown.
    onglets->setProperty("onglet", 2);
    // The 2 in the caption stands for 000000011 and 000000012, loaded by Demonstration. The box is
    // already checked, so the click below needs no other choice.
    EXPECT_EQ(Enfant<QCheckBox>(f, "Chk_DechargementFSEPDT")->text(),
              QStringLiteral("Déchargement FSE PdT (2)"));
    EXPECT_TRUE(Enfant<QCheckBox>(f, "Chk_DechargementFSEPDT")->isChecked());
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("Déchargement du T.L.A Terminé"));
    Enfant<QPushButton>(f, "BoutonDechargement")->click();
    // Once the unloading is done the button is disabled, so it can't be started again from here.
    EXPECT_FALSE(Enfant<QPushButton>(f, "BoutonDechargement")->isEnabled());
    EXPECT_EQ(Enfant<QLabel>(f, "NB_FSE_OK")->text(), QStringLiteral("1"));
    EXPECT_EQ(Enfant<QLabel>(f, "NB_FSE_NonSecurisees")->text(), QStringLiteral("1"));
    EXPECT_EQ(Enfant<QTableWidget>(f, "fpListeFSE_PDT_Dechargees")->rowCount(), 2);
    auto* interieur = Enfant<QTabWidget>(f, "OngletDechargement");
    // The visibility of the inner tabs is checked first, since each is then selected for its
    // picture.
    EXPECT_TRUE(interieur->isTabVisible(2));
    EXPECT_TRUE(interieur->isTabVisible(3));
    interieur->setCurrentIndex(2);
    test::EnregistrerImage(f, QStringLiteral("FrmTLA_DechargementPdT"));
    interieur->setCurrentIndex(3);
    auto* erronees = Enfant<ListeTLA>(f, "fpListeFSE_TLA");
    erronees->setProperty("ligneChoisie", 0);
    EXPECT_TRUE(Enfant<QPushButton>(f, "CmdSuppressionFSE_Erreur")->isEnabled());
    test::EnregistrerImage(f, QStringLiteral("FrmTLA_DechargementTLA"));

    onglets->setProperty("onglet", 3);
    // Nothing in this test creates the file named here, so the loading must end on the message
    // that it does not exist.
    Enfant<QLineEdit>(f, "Version")->setText(p.chemin(QStringLiteral("MNTL0107.MNT")));
    Enfant<QRadioButton>(f, "Option1")->setChecked(true);
    test::EnregistrerImage(f, QStringLiteral("FrmTLA_ChargementApplication"));
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("Fichier de Téléchargement Inexistant !!! "));
    Enfant<QPushButton>(f, "button_Chargement")->click();
    // Read after the failed loading: the option chosen above is still held in the logic's state.
    EXPECT_TRUE(f.logique().etat.monoApplication);

    // Leaving with two erroneous reader sheets: the question, and No.
    p.ihm->attendreMessage(Reponse::Non, QStringLiteral("Il subsiste 2 FSE issues"));
    Enfant<QPushButton>(f, "button_annuler")->click();
    // Answering No doesn't keep the window open: it is closed all the same.
    EXPECT_FALSE(f.isVisible());
    // The comparison is on the whole text, so it fixes the order, beneficiaries before sheets, and
    // also shows that the failed application loading added no line.
    EXPECT_EQ(p.fichier(QStringLiteral("B_TLA.REP")),
              QStringLiteral("ERR0000 Vidage Bénéficiaires TLA OK\r\nERR0000 DechargementFSE_PDT OK\r\n"));
}

// With the debugging switch, the loading's buffer goes to the group viewer
// and to no trace file: it holds the patients' invoices.
TEST(FrmTLA, TamponsDansLaVisionneuseSeulement) {
    PosteTLA p;
    p.preparer(QStringLiteral("000000001"), 1, QStringLiteral("MOREAU ANNE"));
    EnregistrerCartes(p.ctx);
    QTemporaryDir traces;
    p.ctx.requete.TraceActive = true;
    // QTemporaryDir gives its path without a final separator, hence the slash added here.
    p.ctx.requete.RepTrace = traces.path() + u'/';
    // A local subclass with inherited constructors, in which visuGroupesSSV() returns true to turn
    // the switch on for this test alone.
    class Services : public ServicesLecteurFenetres {
    public:
        using ServicesLecteurFenetres::ServicesLecteurFenetres;
        QString nomLADLecteur(int) override { return QStringLiteral("LAD"); }
        bool visuGroupesSSV() override { return true; }
    } services(p.ctx);
    QList<QByteArray> vus;
    // Stands in for the viewer window: each opening stores the buffer it was given, in order, and
    // returns 0 without showing anything.
    p.ihm->surFenetre(QStringLiteral("visu_grp"), [&vus](QObject& o) {
        vus << o.property("GroupInfo").toByteArray();
        return 0;
    });
    // Built on the local services rather than on p.s, otherwise the overrides above would have no
    // effect.
    GestionTLA g(services);
    ASSERT_TRUE(g.activer());
    g.changerOnglet(1);
    p.ihm->attendreMessage(Reponse::OK, QStringLiteral("Chargement des FSE Pdt terminé !"));
    g.chargementFSE();
    // ASSERT rather than EXPECT, because vus[1] is read just below and would be out of range on a
    // shorter list. The loading is the middle one, between two identifications.
    ASSERT_EQ(vus.size(), 3) << "identification, chargement, identification";
    EXPECT_TRUE(vus[1].contains("MOREAU") || vus[1].contains("751123456"));
    // value(0) gives an empty result if no group was decoded. The checks below then fail instead
    // of passing unnoticed, since every byte array contains the empty one.
    const QByteArray facture = GroupesDeReponse(vus[1]).value(0).donnees;
    for (const QString& nom : QDir(traces.path()).entryList(QDir::Files)) {
        const QByteArray trace = test::lireOctets(traces.filePath(nom));
        // Searches for the raw form of the invoice, 40 bytes from offset 20.
        EXPECT_FALSE(trace.contains(facture.mid(20, 40))) << nom.toStdString();
        // Searches for a hexadecimal dump of it: each byte takes two digits and a space, so 60
        // characters cover the first 20 bytes.
        EXPECT_FALSE(trace.contains(facture.toHex(' ').mid(0, 60))) << nom.toStdString();
    }
    // Without this check an empty folder would let the loop above pass with nothing examined.
    EXPECT_FALSE(QDir(traces.path()).entryList(QDir::Files).isEmpty()) << "la trace est écrite";
}
