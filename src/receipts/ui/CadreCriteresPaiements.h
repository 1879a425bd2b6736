#pragma once
// The criteria frame of the two payment lists of the receipts base (the
// remittance slip and the receipts journal): the period choice, its two
// dates, the payment type and the currency, with the rules their boxes
// follow and the criteria a search reads from them. Each window lays out
// its own buttons and runs its own search; the frame is what they share.
#include <QDate>
#include <QGroupBox>
#include <QList>

#include <cstdint>
#include <utility>

class ChampSaisie;
class QComboBox;
class QPushButton;
struct ContexteExecution;

class CadreCriteresPaiements : public QGroupBox {
    Q_OBJECT
public:
    // The slip shows its boxes on two rows beside its buttons; the journal
    // on one row above its list.
    enum class Disposition { UneLigne, DeuxLignes };
    // Each list has its own payment types: their captions and the value
    // each one keeps.
    using Types = QList<std::pair<QString, int>>;

    CadreCriteresPaiements(ContexteExecution& ctx, Disposition disposition, const Types& types,
                           QWidget* parent);

    QComboBox* CbPlages;
    ChampSaisie* DateDeb;
    ChampSaisie* DateFin;
    QComboBox* cbTypePaiement;
    QComboBox* cbMonnaie;

    // A date box is read when left; one left empty gets its default (30
    // days ago, today), unless the focus went to `fermer`.
    void reglerDates(QWidget* fermer);
    // The stored default period of list `liste` selected, if it has one.
    void choisirPeriodeParDefaut(std::int16_t liste);
    void enregistrerPeriode(std::int16_t liste);
    // The bounds of period `index` written into the date boxes; false for
    // an entry without bounds (typed dates).
    bool bornesPeriode(int index);

    // The criteria of a search: false when the type or the currency is not
    // chosen yet, or when a date is refused (its message shown). The dates
    // come in order even when the boxes show them reversed.
    struct Lus {
        std::int16_t typePaiement = 0;
        std::int16_t monnaie = 0;
        QDate debut;
        QDate fin;
    };
    bool lire(Lus& lus);

private:
    ContexteExecution& m_ctx;
};

// The search button and the window's title while a list loads: the button
// becomes "&Arrêter" (its Tag "A", which the handlers test), and back.
struct BoutonRecherche {
    QPushButton* bouton = nullptr;
    QString libelle;
    QString aide;

    void retenir(QPushButton* b);
    void montrerChargement(QWidget& fenetre, const QString& titre, bool enCours) const;
};
