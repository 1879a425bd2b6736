// The search criteria block of the receipts-base list windows: its rules as
// a table, then the block in a small host window driven as a person would
// (period choice, date boxes, patient file, a search stopped half-way, the
// stored default period).
#include "common/CodesParametres.h"
#include "common/DatesSaisies.h"
#include "common/Parametres.h"
#include "common/Periodes.h"
#include "common/ui/ChampSaisie.h"
#include "payments/CriteresRecherche.h"
#include "payments/ui/BlocCriteres.h"
#include "support/ContexteCartes.h"
#include "support/Photographie.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using criteres::FenetreListe;
using dialogues::Reponse;

namespace {

// Day first, as the boxes show dates, so d(18, 3, 2026) reads as 18/03/2026; QDate itself takes
// the year first.
QDate d(int j, int m, int a) {
    return QDate(a, m, j);
}

TEST(CriteresRecherche, LeDossierEstCompleteACinqChiffres) {
    // A short number is padded on the left with zeros, so 12 gives 00012. Empty or blank text
    // stays empty, where a typed 0 becomes 00000: no number and number zero remain distinct.
    const std::pair<const char*, const char*> cas[] = {
        {"12", "00012"}, {"", ""}, {"  ", ""}, {"12345", "12345"}, {"0", "00000"}};
    for (auto [saisi, attendu] : cas)
        EXPECT_EQ(criteres::CompleterDossier(QString::fromLatin1(saisi)), QString::fromLatin1(attendu))
            << saisi;
    // Backspace reaches a key filter as the character \b, so it has to be accepted along with the
    // digits or typing could not be corrected.
    for (QChar c : QStringLiteral("0123456789\b"))
        EXPECT_TRUE(criteres::CaractereDossierAccepte(c));
    for (QChar c : QStringLiteral("a -.,/é"))
        EXPECT_FALSE(criteres::CaractereDossierAccepte(c)) << int(c.unicode());
}

TEST(CriteresRecherche, LesDatesDeChargementSuiventLaFenetre) {
    // Today is fixed so that the 30-day default can be worked out by hand: 18 March less 18 days
    // is 28 February 2026, less 12 more is 16/02/2026.
    const QDate auj = d(18, 3, 2026);
    struct Cas {
        FenetreListe fenetre;
        bool fichier;
        // The period read from the parameters goes in as stockee; periode is the index expected
        // out, where 0 stands for custom dates.
        std::int16_t stockee;
        std::int16_t periode;
        const char* debut;
    } const cas[] = {
        {FenetreListe::HistPmt, false, 0, 0, "16/02/2026"},   // nothing stored: 30 days
        {FenetreListe::HistPmt, false, 6, 6, "16/02/2026"},   // the stored period
        {FenetreListe::HistPmt, false, 14, 0, "16/02/2026"},  // out of range
        {FenetreListe::HistPmt, true, 6, 0, "01/01/2026"},    // the file wins
        {FenetreListe::PointageTp, true, 6, 0, "01/01/2026"}, // the file wins
        {FenetreListe::StatPmt, true, 6, 6, "01/01/2026"},    // the statistics take it always
    };
    for (const Cas& c : cas) {
        const auto p = criteres::ParametresDe(c.fenetre);
        const auto debut = c.fichier ? std::optional<QDate>(d(1, 1, 2026)) : std::nullopt;
        const auto fin = c.fichier ? std::optional<QDate>(d(31, 1, 2026)) : std::nullopt;
        // The period and the start text come back separately. With 6 stored and no file dates the
        // text is still the 30-day default, 16/02/2026; the block works out the period's own dates
        // later, when it loads.
        const auto choix = criteres::ChoisirDatesChargement(p, debut, fin, c.stockee, auj);
        EXPECT_EQ(choix.periode, c.periode) << p.numeroListe << " " << c.stockee;
        EXPECT_EQ(choix.debut, QString::fromLatin1(c.debut)) << p.numeroListe;
    }
    // One date alone from the file counts as none.
    EXPECT_EQ(criteres::ChoisirDatesChargement(criteres::ParametresDe(FenetreListe::HistPmt), d(1, 1, 2026),
                                               std::nullopt, 0, auj)
                  .debut,
              QStringLiteral("16/02/2026"));
    // These numbers pick each window's place in the stored default periods, so a change here would
    // make a window read another one's default.
    EXPECT_EQ(criteres::ParametresDe(FenetreListe::StatPmt).numeroListe, 3);
    EXPECT_EQ(criteres::ParametresDe(FenetreListe::HistPmt).numeroListe, 4);
    EXPECT_EQ(criteres::ParametresDe(FenetreListe::PointageTp).numeroListe, 5);
}

TEST(CriteresRecherche, LesDatesInverseesSontRemisesDansLOrdre) {
    // Both repairs happen in one call: the earlier date becomes the start whichever box it came
    // from, and the file number is padded.
    const auto c = criteres::CriteresDe(d(31, 3, 2026), d(1, 3, 2026), QStringLiteral("7"));
    EXPECT_EQ(c.debut, d(1, 3, 2026));
    EXPECT_EQ(c.fin, d(31, 3, 2026));
    EXPECT_EQ(c.dossier, QStringLiteral("00007"));
}

TEST(CriteresRecherche, UnClicPendantLeChargementDemandeLArret) {
    criteres::CycleRecherche cycle;
    // The same call serves both meanings of the button. Idle, it returns true and the search may
    // start; between debut and fin it returns false and records a stop request instead.
    EXPECT_TRUE(cycle.demandeRecherche());
    cycle.debut();
    EXPECT_EQ(cycle.marqueur(), QStringLiteral("A"));
    EXPECT_FALSE(cycle.fermeturePermise());
    EXPECT_FALSE(cycle.demandeRecherche());
    EXPECT_TRUE(cycle.arretDemande());
    cycle.fin();
    EXPECT_TRUE(cycle.marqueur().isEmpty());
    EXPECT_TRUE(cycle.fermeturePermise());
    // A new start clears the stop left by the previous load; otherwise the second search would end
    // at its first pause.
    cycle.debut();
    EXPECT_FALSE(cycle.arretDemande());
    // Only the first activation returns true, which keeps a window shown again from searching
    // again.
    EXPECT_TRUE(cycle.activer());
    EXPECT_FALSE(cycle.activer());
}

// A list window reduced to the block, a list-like control whose state the
// search keeps, and a fill procedure that records what it was asked.
class Hote : public QDialog {
public:
    Hote(ContexteExecution& ctx, FenetreListe f) {
        setWindowTitle(QStringLiteral("Historique"));
        bloc = new BlocCriteres(ctx, f, this);
        autre = new QPushButton(QStringLiteral("&Supprimer"), this);
        garde = new QComboBox(this);
        auto* l = new QVBoxLayout(this);
        l->addWidget(bloc);
        l->addWidget(autre);
        l->addWidget(garde);
        l->addWidget(bloc->bt_quit);
        // The first list is disabled while a load runs. The second holds controls whose enabled
        // state is remembered and put back afterwards, whatever it was.
        bloc->definirControlesDesactives({autre, bloc->bt_quit, bloc->CbPlages}, {garde});
        // What the window looks like during a load can only be seen from inside the fill, so it is
        // copied into members here and checked once the search has returned.
        bloc->definirRemplissage([this](const criteres::Criteres& c) {
            recherches.append(c);
            titrePendant = windowTitle();
            libellePendant = bloc->Bouton_Recherche->text();
            marqueurPendant = bloc->Bouton_Recherche->property("Tag").toString();
            autrePendant = autre->isEnabled();
            // The counter is a member, not a local, so that a test can read how many rows were
            // done after a break.
            for (lignes = 0; lignes < lignesAFaire; ++lignes) {
                // The click comes while the fill is still running, so the block takes it as a stop
                // request and not as a new search.
                if (lignes == arretA) bloc->Bouton_Recherche->click();
                // A stop is noticed only at a pause, every 100 rows, and a true result ends the
                // fill. A request made between two pauses waits for the next one.
                if (lignes % 100 == 0 && bloc->pause()) break;
            }
        });
        bloc->definirApres([this] { ++apres; });
    }
    void reject() override {
        // QDialog sends Esc and the close box through reject, so asking the block here lets it
        // refuse any of them while a load runs.
        if (!bloc->fermer()) return;
        QDialog::reject();
    }
    BlocCriteres* bloc;
    QPushButton* autre;
    QComboBox* garde;
    QList<criteres::Criteres> recherches;
    QString titrePendant, libellePendant, marqueurPendant;
    // Starts as true so that the check for a disabled button also fails if the fill never ran.
    bool autrePendant = true;
    int apres = 0;
    int lignes = 0;
    int lignesAFaire = 0;
    // No row has this number, so by default the fill never clicks stop.
    int arretA = -1;
};

struct Bloc : ::testing::Test {
    ContexteCartes c;
    Bloc() {
        // The clock is fixed because the default dates, the calculated periods and emptied boxes
        // all depend on today.
        c.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
        InstallerSaisieDates(c.ctx.communs, c.ctx.horloge);
    }
    // Called before the host is built, so that the block finds the stored default when it loads.
    void stocker(const char* texte) {
        parametres::EcrireParametre(c.ctx.bases, CodeParametre::PeriodesParDefaut,
                                    QString::fromLatin1(texte));
    }
};

TEST_F(Bloc, LeChargementPuisLaPremiereActivationCherchentUneFois) {
    Hote h(c.ctx, FenetreListe::HistPmt);
    // Loading only fills the boxes. The search waits for the first activation, which is why the
    // number is still unpadded just below.
    h.bloc->charger(std::nullopt, std::nullopt, QStringLiteral("12"));
    EXPECT_EQ(h.bloc->DateDeb->text(), QStringLiteral("16/02/2026"));
    EXPECT_EQ(h.bloc->DateFin->text(), QStringLiteral("18/03/2026"));
    EXPECT_EQ(h.bloc->txtNumDossier->text(), QStringLiteral("12")); // padded by the first search
    EXPECT_TRUE(h.bloc->DateDeb->isEnabled());
    EXPECT_EQ(h.bloc->title(), QStringLiteral(" Critères de recherche des feuilles de soins "));
    h.show();
    h.bloc->premiereActivation();
    h.bloc->premiereActivation();
    EXPECT_TRUE(h.recherches.isEmpty()); // not before the window's loop
    // The first activation posts its search to the event loop, so events must be run before
    // anything is recorded. Two activations still give one search.
    QCoreApplication::processEvents();
    ASSERT_EQ(h.recherches.size(), 1);
    EXPECT_EQ(h.recherches[0].debut, d(16, 2, 2026));
    EXPECT_EQ(h.recherches[0].dossier, QStringLiteral("00012"));
    EXPECT_EQ(h.bloc->txtNumDossier->text(), QStringLiteral("00012"));
    // During the load: marker, caption, tooltip, title, disabled controls.
    EXPECT_EQ(h.marqueurPendant, QStringLiteral("A"));
    EXPECT_EQ(h.libellePendant, QStringLiteral("&Arrêter"));
    EXPECT_EQ(h.titrePendant, QStringLiteral("Historique - Chargement de la liste, en cours..."));
    EXPECT_FALSE(h.autrePendant);
    // After it, all given back.
    EXPECT_EQ(h.windowTitle(), QStringLiteral("Historique"));
    EXPECT_EQ(h.bloc->Bouton_Recherche->text(), QStringLiteral("&Rechercher"));
    EXPECT_TRUE(h.bloc->Bouton_Recherche->property("Tag").toString().isEmpty());
    EXPECT_TRUE(h.autre->isEnabled());
    EXPECT_EQ(h.apres, 1);
    test::EnregistrerImage(h, QStringLiteral("BlocCriteres"));
}

TEST_F(Bloc, LaPeriodeStockeeEstChoisieSaufSiLeFichierDonneLesDates) {
    // Each list has two digits, in the order of the list numbers. List 4, HistPmt, is the fourth
    // pair: 00 00 00 06 00 00 gives period 6.
    stocker("000000060000");
    {
        Hote h(c.ctx, FenetreListe::HistPmt);
        h.bloc->charger();
        EXPECT_EQ(h.bloc->CbPlages->currentIndex(), 6);
        // Period 6 is the whole current month, so its end, 31/03, lies after today, 18/03. Its
        // boxes are disabled because the period decides the dates.
        EXPECT_EQ(h.bloc->DateDeb->text(), QStringLiteral("01/03/2026"));
        EXPECT_EQ(h.bloc->DateFin->text(), QStringLiteral("31/03/2026"));
        EXPECT_FALSE(h.bloc->DateDeb->isEnabled());
        EXPECT_TRUE(h.recherches.isEmpty()); // not activated: no search
    }
    Hote h(c.ctx, FenetreListe::HistPmt);
    // Dates from the file override the stored period 6: the choice falls back to custom, index 0,
    // and the boxes open for editing.
    h.bloc->charger(d(2, 1, 2026), d(5, 1, 2026));
    EXPECT_EQ(h.bloc->CbPlages->currentIndex(), 0);
    EXPECT_EQ(h.bloc->DateDeb->text(), QStringLiteral("02/01/2026"));
    EXPECT_TRUE(h.bloc->DateDeb->isEnabled());
}

TEST_F(Bloc, UnePeriodeCalculeeCherchePersonnaliseeNon) {
    stocker("000000120000");
    Hote h(c.ctx, FenetreListe::HistPmt);
    h.bloc->charger();
    h.show();
    h.bloc->premiereActivation();
    QCoreApplication::processEvents();
    ASSERT_EQ(h.recherches.size(), 1);
    h.bloc->CbPlages->setCurrentIndex(6);
    // QComboBox emits activated only for a person's choice, not for setCurrentIndex, so the signal
    // is sent by hand once the index is in place.
    emit h.bloc->CbPlages->activated(6);
    ASSERT_EQ(h.recherches.size(), 2);
    EXPECT_EQ(h.recherches[1].debut, d(1, 3, 2026));
    EXPECT_EQ(h.recherches[1].fin, d(31, 3, 2026));
    EXPECT_FALSE(h.bloc->DateFin->isEnabled());
    h.bloc->CbPlages->setCurrentIndex(0);
    emit h.bloc->CbPlages->activated(0);
    // Going to custom only opens the boxes; the count stays at 2 because the dates are still to be
    // typed.
    EXPECT_EQ(h.recherches.size(), 2);
    EXPECT_TRUE(h.bloc->DateFin->isEnabled());
    // Closing on the custom period keeps the stored default.
    h.bloc->bt_quit->click();
    EXPECT_FALSE(h.isVisible());
    // The default is still 12, the value stored at the start, although period 6 was chosen in
    // between and custom was showing at the close.
    EXPECT_EQ(PeriodeParDefaut(LirePeriodesParDefaut(c.ctx.bases), 4), 12);
}

TEST_F(Bloc, LesBoitesDeDates) {
    Hote h(c.ctx, FenetreListe::HistPmt);
    h.bloc->charger();
    h.show();
    // Emptied and left: today minus 30 days, today.
    h.bloc->DateDeb->saisir(QString());
    // A box holding only blanks counts as emptied.
    h.bloc->DateFin->saisir(QStringLiteral(" "));
    EXPECT_EQ(h.bloc->DateDeb->text(), QStringLiteral("16/02/2026"));
    EXPECT_EQ(h.bloc->DateFin->text(), QStringLiteral("18/03/2026"));
    // Arrows: a day, Shift a month, Ctrl a year; Shift+Ctrl nothing.
    const std::pair<Qt::KeyboardModifiers, const char*> fleches[] = {
        {Qt::NoModifier, "17/02/2026"},
        {Qt::ShiftModifier, "17/03/2026"},
        {Qt::ControlModifier, "17/03/2027"},
        {Qt::ShiftModifier | Qt::ControlModifier, "17/03/2027"}};
    // Each press starts from the date the previous one left, so the order of the table matters:
    // 16/02 becomes 17/02, then 17/03, then 17/03/2027, and the last press changes nothing.
    for (auto [mod, attendu] : fleches) {
        QKeyEvent haut(QEvent::KeyPress, Qt::Key_Up, mod);
        QApplication::sendEvent(h.bloc->DateDeb, &haut);
        EXPECT_EQ(h.bloc->DateDeb->text(), QString::fromLatin1(attendu));
    }
    QKeyEvent bas(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(h.bloc->DateDeb, &bas);
    EXPECT_EQ(h.bloc->DateDeb->text(), QStringLiteral("16/03/2027"));
    // A typed date in a short form is rewritten; a wrong one is told and kept.
    h.bloc->DateDeb->saisir(QStringLiteral("1/3/26"));
    EXPECT_EQ(h.bloc->DateDeb->text(), QStringLiteral("01/03/2026"));
    // The expected message is registered first because the box opens inside the call that leaves
    // the field.
    c.ihm->attendreMessage(Reponse::OK, QString(), QStringLiteral("Date de fin"));
    h.bloc->DateFin->saisir(QStringLiteral("45/13/2026"));
    EXPECT_EQ(h.bloc->DateFin->text(), QStringLiteral("45/13/2026"));
    // The search tells it again and does not run.
    c.ihm->attendreMessage(Reponse::OK, QString(), QStringLiteral("Date de fin"));
    h.bloc->Rechercher();
    EXPECT_TRUE(h.recherches.isEmpty());
    // Towards the close button no check runs.
    h.activateWindow();
    // Focus is only granted in the active window, so the window is made active first; the
    // assertion below stops the test if the close button did not get it.
    QApplication::setActiveWindow(&h);
    h.bloc->bt_quit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), h.bloc->bt_quit);
    h.bloc->DateFin->saisir(QStringLiteral("99/99/9999"));
    c.ihm->verifier();
    // Reversed dates: the list covers the range, the boxes keep the text.
    h.bloc->DateDeb->setText(QStringLiteral("31/03/2026"));
    h.bloc->DateFin->setText(QStringLiteral("01/03/2026"));
    h.bloc->txtNumDossier->setText(QStringLiteral("12"));
    h.bloc->Rechercher();
    ASSERT_EQ(h.recherches.size(), 1);
    EXPECT_EQ(h.recherches[0].debut, d(1, 3, 2026));
    EXPECT_EQ(h.recherches[0].fin, d(31, 3, 2026));
    EXPECT_EQ(h.bloc->DateDeb->text(), QStringLiteral("31/03/2026"));
    // Unlike the dates, the file number is rewritten in its box by the search.
    EXPECT_EQ(h.bloc->txtNumDossier->text(), QStringLiteral("00012"));
}

TEST_F(Bloc, LeDossierNePrendQueDesChiffres) {
    Hote h(c.ctx, FenetreListe::PointageTp);
    h.bloc->charger();
    h.show();
    h.bloc->txtNumDossier->setFocus();
    for (const char* t : {"1", "a", "2", "-", " "}) {
        // The events carry no key code, only text, so the filter has to judge the character
        // itself. Of the five sent, 1 and 2 get through.
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(t));
        QApplication::sendEvent(h.bloc->txtNumDossier, &k);
    }
    EXPECT_EQ(h.bloc->txtNumDossier->text(), QStringLiteral("12"));
    // Typing alone does not pad; leaving the box does.
    h.bloc->txtNumDossier->saisir(h.bloc->txtNumDossier->text());
    EXPECT_EQ(h.bloc->txtNumDossier->text(), QStringLiteral("00012"));
    EXPECT_EQ(h.bloc->title(), QStringLiteral("Critères de recherche "));
}

TEST_F(Bloc, ArreterStoppeLeChargementEtLesApresTournent) {
    Hote h(c.ctx, FenetreListe::HistPmt);
    h.bloc->charger();
    h.show();
    // Disabled before the search, so that a block that simply enabled everything at the end would
    // be caught.
    h.garde->setEnabled(false);
    h.lignesAFaire = 100000;
    // The pauses at rows 0, 100 and 200 let the fill go on, the click comes at 250, and the pause
    // at 300 breaks before the counter moves, hence 300 below.
    h.arretA = 250;
    h.bloc->Rechercher();
    // Stopped at the fill's next pause, the rows loaded stay.
    EXPECT_EQ(h.lignes, 300);
    // The follow-up procedure runs after a stopped load too, not only after a complete one.
    EXPECT_EQ(h.apres, 1);
    EXPECT_FALSE(h.bloc->enCours());
    EXPECT_FALSE(h.garde->isEnabled()); // its state given back
    // A close during a load is refused; a new search clears the stop.
    h.lignesAFaire = 500;
    h.arretA = -1;
    // Starts as true so that the check below fails if the fill is never called.
    bool fermeePendant = true;
    h.bloc->definirRemplissage([&](const criteres::Criteres&) {
        // The load has disabled this button, and click does nothing on a disabled one. It is
        // enabled again so that the close attempt really reaches the block's refusal.
        h.bloc->bt_quit->setEnabled(true);
        h.bloc->bt_quit->click();
        fermeePendant = !h.isVisible();
        EXPECT_FALSE(h.bloc->arretDemande());
    });
    h.bloc->Rechercher();
    EXPECT_FALSE(fermeePendant);
    // The refused close is dropped, not kept for the end of the load: the window is still open.
    EXPECT_TRUE(h.isVisible());
}

} // namespace
