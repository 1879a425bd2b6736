/*
 * Provides the criteria box of a payments window, with period, two dates, payment type and
 * currency, and the helper that turns its search button into a stop button during a load. The
 * constructor builds and fills the fields but leaves type and currency unchosen, so lire() fails
 * until the window selects them. The window calls reglerDates() to attach the date rules and
 * choisirPeriodeParDefaut() for the starting period. For each search, lire() checks the fields and
 * returns them as one set of values.
 */
#include "receipts/ui/CadreCriteresPaiements.h"

#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/Periodes.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/ListePeriodes.h"
#include "foundation/Dates.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <utility>

namespace {

const QString kDebut = QStringLiteral("Date de début");
const QString kFin = QStringLiteral("Date de fin");

} // namespace

CadreCriteresPaiements::CadreCriteresPaiements(ContexteExecution& ctx, Disposition disposition,
                                               const Types& types, QWidget* parent)
    : QGroupBox(QStringLiteral("Critères de sélection"), parent), m_ctx(ctx) {
    auto etiquette = [this](const QString& texte, QWidget* copain) {
        auto* l = new QLabel(texte, this);
        l->setBuddy(copain);
        return l;
    };
    CbPlages = new QComboBox(this);
    CbPlages->setObjectName(QStringLiteral("CbPlages"));
    DateDeb = new ChampSaisie(this, "DateDeb");
    DateDeb->setAlignment(Qt::AlignCenter);
    DateFin = new ChampSaisie(this, "DateFin");
    DateFin->setAlignment(Qt::AlignCenter);
    cbTypePaiement = new QComboBox(this);
    cbTypePaiement->setObjectName(QStringLiteral("cbTypePaiement"));
    cbMonnaie = new QComboBox(this);
    cbMonnaie->setObjectName(QStringLiteral("cbMonnaie"));

    auto* g = new QGridLayout(this);
    auto* plages = etiquette(QStringLiteral("&Période :"), CbPlages);
    auto* entre = etiquette(QStringLiteral("En&tre le :"), DateDeb);
    auto* et = etiquette(QStringLiteral("Et &le :"), DateFin);
    auto* type = etiquette(QStringLiteral("T&ype de paiement :"), cbTypePaiement);
    auto* monnaie = etiquette(QStringLiteral("&Monnaie :"), cbMonnaie);
    // On one line, each label sits in row 0 above its field in row 1, one column per pair. The
    // other layout puts labels to the left of their fields, over two rows.
    if (disposition == Disposition::UneLigne) {
        int colonne = 0;
        for (auto [l, champ] : std::initializer_list<std::pair<QWidget*, QWidget*>>{{plages, CbPlages},
                                                                                    {entre, DateDeb},
                                                                                    {et, DateFin},
                                                                                    {type, cbTypePaiement},
                                                                                    {monnaie, cbMonnaie}}) {
            g->addWidget(l, 0, colonne);
            g->addWidget(champ, 1, colonne++);
        }
    } else {
        g->addWidget(plages, 0, 0);
        g->addWidget(CbPlages, 0, 1, 1, 3);
        g->addWidget(entre, 1, 0);
        g->addWidget(DateDeb, 1, 1);
        g->addWidget(et, 1, 2);
        g->addWidget(DateFin, 1, 3);
        g->addWidget(type, 0, 4);
        g->addWidget(cbTypePaiement, 0, 5);
        g->addWidget(monnaie, 1, 4);
        g->addWidget(cbMonnaie, 1, 5);
    }

    ChargeListePeriodes(*CbPlages);
    const QDate aujourdhui = m_ctx.horloge.aujourdhui();
    // Default range of the last 30 days: on 31 March it runs from 1 March to 31 March.
    DateDeb->setText(FormatJJMMAAAA(aujourdhui.addDays(-30)));
    DateFin->setText(FormatJJMMAAAA(aujourdhui));
    for (const auto& [libelle, valeur] : types)
        cbTypePaiement->addItem(libelle, valeur);
    // The item data, 0 for francs and 1 for euros, is the code that lire() returns, so the order
    // of the items may change but not these values.
    cbMonnaie->addItem(QStringLiteral("Franc"), 0);
    cbMonnaie->addItem(QStringLiteral("Euro"), 1);
    cbTypePaiement->setCurrentIndex(-1);
    cbMonnaie->setCurrentIndex(-1);
}

void CadreCriteresPaiements::reglerDates(QWidget* fermer) {
    RegleDateLue(DateDeb, m_ctx, fermer, kDebut);
    RegleDateLue(DateFin, m_ctx, fermer, kFin);
    for (auto [champ, jours] : {std::pair{DateDeb, 30}, std::pair{DateFin, 0}})
        connect(champ, &ChampSaisie::sortie, this, [this, fermer, champ = champ, jours = jours] {
            if (QApplication::focusWidget() != fermer && champ->text().trimmed().isEmpty())
                champ->setText(FormatJJMMAAAA(m_ctx.horloge.aujourdhui().addDays(-jours)));
        });
}

void CadreCriteresPaiements::choisirPeriodeParDefaut(std::int16_t liste) {
    m_ctx.PeriodesParDefaut = LirePeriodesParDefaut(m_ctx.bases);
    const int periode = PeriodeParDefaut(m_ctx.PeriodesParDefaut, liste);
    // A stored value outside 1 to 13 leaves the box as it is. An accepted one is used directly as
    // an index, matching the index that enregistrerPeriode stores.
    if (periode >= 1 && periode <= 13) CbPlages->setCurrentIndex(periode);
}

void CadreCriteresPaiements::enregistrerPeriode(std::int16_t liste) {
    EnregistrePeriodeParDefaut(m_ctx.PeriodesParDefaut, m_ctx.bases, liste,
                               static_cast<std::int16_t>(CbPlages->currentIndex()));
}

bool CadreCriteresPaiements::bornesPeriode(int index) {
    // The two local bounds are required by the call but not used afterwards; the date boxes are
    // passed along with them. The result tells the window whether a search may follow.
    DateValeur debut;
    DateValeur fin;
    return BornesPeriode(static_cast<std::int16_t>(index), Maintenant(m_ctx.horloge), debut, fin, *DateDeb,
                         *DateFin);
}

bool CadreCriteresPaiements::lire(Lus& lus) {
    // Without a choice, currentData() would convert to 0, which is the code for francs, so a
    // missing selection has to be caught by index. No message is shown here.
    if (cbTypePaiement->currentIndex() < 0 || cbMonnaie->currentIndex() < 0) return false;
    for (auto [champ, titre] : {std::pair{DateDeb, kDebut}, std::pair{DateFin, kFin}}) {
        // The check works on a copy that is written back only once accepted, so a refused entry
        // stays as typed. The first refused date ends the reading, before lus is touched.
        QString texte = champ->text();
        if (AnalyseSaisieDate(texte, titre, 0, m_ctx.dialogues.get(), m_ctx.horloge) != kDateAcceptee)
            return false;
        champ->setText(texte);
    }
    lus.debut = LireDateAuFormat(DateDeb->text(), FormatDate::JJMMAAAA);
    lus.fin = LireDateAuFormat(DateFin->text(), FormatDate::JJMMAAAA);
    // Dates typed in reverse are accepted: from 31/03 to 01/03 becomes 01/03 to 31/03 in lus,
    // while the boxes keep the order typed.
    if (lus.debut > lus.fin) std::swap(lus.debut, lus.fin);
    lus.typePaiement = static_cast<std::int16_t>(cbTypePaiement->currentData().toInt());
    lus.monnaie = static_cast<std::int16_t>(cbMonnaie->currentData().toInt());
    return true;
}

// Must run once before montrerChargement, which uses the kept pointer and restores the caption and
// tooltip saved here.
void BoutonRecherche::retenir(QPushButton* b) {
    bouton = b;
    libelle = b->text();
    aide = b->toolTip();
}

void BoutonRecherche::montrerChargement(QWidget& fenetre, const QString& titre, bool enCours) const {
    // The "Tag" property is "A" during a load and empty otherwise, which shows the state without
    // comparing captions. Button and window title change in the same call, so they stay in step.
    bouton->setProperty("Tag", enCours ? QStringLiteral("A") : QString());
    bouton->setText(enCours ? QStringLiteral("&Arrêter") : libelle);
    bouton->setToolTip(enCours ? QStringLiteral("Arrête le chargement de la liste") : aide);
    fenetre.setWindowTitle(enCours ? titre + QStringLiteral(" - Chargement de la liste, en cours...")
                                   : titre);
}
