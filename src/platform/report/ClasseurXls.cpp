/*
 * Builds a one-sheet BIFF8 workbook in memory, byte by byte, and wraps it in a compound file.
 * classeurXls checks the cells' positions and measures the sheet, classeur writes the records, and
 * conteneur lays the result out in 512-byte sectors with its directory and allocation table.
 * Numbers go through Flux, which fixes their byte order. Places and sizes known only late are
 * handled by filling a separate buffer first or by patching a field afterwards.
 */
#include "platform/report/ClasseurXls.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace etats {

namespace {

// A growing buffer that writes numbers in little-endian order whatever the machine's own order.
class Flux {
public:
    void u8(quint8 v) { m_b.append(static_cast<char>(v)); }
    void u16(quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        m_b.append(b, 2);
    }
    void u32(quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        m_b.append(b, 4);
    }
    void f64(double v) {
        // The double's bits are copied into an integer, since the byte order conversion is wanted
        // on the 8 bytes and not on the value.
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        char b[8];
        qToLittleEndian(bits, b);
        m_b.append(b, 8);
    }
    void octets(const QByteArray& b) { m_b.append(b); }
    // Writes neither a length nor a final zero: the caller puts the count first, in UTF-16 units,
    // as QString::size gives it.
    void utf16(const QString& t) {
        for (QChar c : t)
            u16(c.unicode());
    }
    // Gives access for writing too, so that classeur can patch a field already emitted.
    QByteArray& donnees() { return m_b; }
    qsizetype taille() const { return m_b.size(); }

private:
    QByteArray m_b;
};

// One record: its number, its length and its data.
void enregistrement(Flux& f, quint16 numero, const QByteArray& donnees) {
    f.u16(numero);
    // The length field has 16 bits. The longest record written here is a text cell: 9 bytes of
    // fields and 2 * 255 of text, 519 in all.
    f.u16(static_cast<quint16>(donnees.size()));
    f.octets(donnees);
}

// The body is filled in a buffer of its own, because its length stands before it in the stream.
template <class Remplir> void enregistrement(Flux& f, quint16 numero, Remplir remplir) {
    Flux corps;
    remplir(corps);
    enregistrement(f, numero, corps.donnees());
}

// Opens a substream, which must be closed by eof(): once for the workbook's globals, once for the
// sheet.
void bof(Flux& f, quint16 sorte) {
    enregistrement(f, 0x0809, [&](Flux& c) {
        c.u16(0x0600); // BIFF8
        c.u16(sorte);  // 0x0005 workbook globals, 0x0010 worksheet
        c.u16(0x0DBB);
        c.u16(0x07CC);
        c.u32(0);
        c.u32(0x06);
    });
}

void eof(Flux& f) {
    enregistrement(f, 0x000A, QByteArray());
}

// A cell format: font 0, the number format, locked; style formats have the
// style bit and no parent.
void xf(Flux& f, quint16 format, bool style) {
    enregistrement(f, 0x00E0, [&](Flux& c) {
        c.u16(0);
        c.u16(format);
        c.u16(style ? 0xFFF5 : 0x0001);
        c.u8(0x20); // bottom aligned
        c.u8(0);
        c.u8(0);
        c.u8(style ? 0xF4 : (format ? 0x04 : 0x00));
        c.u32(0);
        c.u32(0);
        c.u16(0x20C0); // automatic pattern colours
    });
}

// Writes the globals, then the sheet. Formats carry no number of their own: cells name them by
// their rank in the stream, so the order of the xf() calls matters. Expects `lignes` and
// `colonnes` already checked by classeurXls.
QByteArray classeur(const QString& nomFeuille, const QList<CelluleXls>& cellules, int lignes, int colonnes) {
    // Ranks in the list of formats: the fifteen style formats below take 0 to 14. An xf() added
    // before these two would shift them.
    constexpr quint16 kXfGeneral = 15, kXfMontant = 16;
    Flux f;
    bof(f, 0x0005);
    enregistrement(f, 0x0042, [](Flux& c) { c.u16(1200); }); // texts in UTF-16
    enregistrement(f, 0x003D, [](Flux& c) {
        c.u16(0);
        c.u16(0);
        c.u16(0x3000);
        c.u16(0x2000);
        c.u16(0x0038);
        c.u16(0);
        c.u16(0);
        c.u16(1);
        c.u16(0x0258);
    });
    // The four fonts are identical; every format written by xf() uses the first.
    for (int i = 0; i < 4; ++i)
        enregistrement(f, 0x0031, [](Flux& c) {
            c.u16(200); // 10 points
            c.u16(0);
            c.u16(0x7FFF);
            c.u16(400);
            c.u16(0);
            c.u8(0);
            c.u8(0);
            c.u8(0);
            c.u8(0);
            const QString nom = QStringLiteral("Arial");
            // The count is in characters, and the 1 that follows says that they are stored on two
            // bytes each. Sheet names and cell texts use the same flag.
            c.u8(static_cast<quint8>(nom.size()));
            c.u8(1);
            c.utf16(nom);
        });
    for (int i = 0; i < 15; ++i)
        xf(f, 0, true);
    xf(f, 0, false); // 15: general
    xf(f, 4, false); // 16: "#,##0.00"
    enregistrement(f, 0x0293, [](Flux& c) {
        c.u16(0x8000);
        c.u8(0);
        c.u8(0xFF);
    });
    // A sheet name has at most 31 characters and cannot be empty.
    const QString nom = nomFeuille.left(31).isEmpty() ? QStringLiteral("Feuil1") : nomFeuille.left(31);
    // The 4 bytes skipped are the record's number and length. Must be taken before the record is
    // written, while the size is still its starting point.
    const qsizetype positionFeuille = f.taille() + 4; // the offset field of the sheet record
    enregistrement(f, 0x0085, [&](Flux& c) {
        c.u32(0); // filled once the sheet's place is known
        c.u8(0);
        c.u8(0);
        c.u8(static_cast<quint8>(nom.size()));
        c.u8(1);
        c.utf16(nom);
    });
    eof(f);

    // Counted from the start of the workbook stream, not of the file: conteneur may put its header
    // in front without changing it.
    const quint32 debutFeuille = static_cast<quint32>(f.taille());
    qToLittleEndian(debutFeuille, f.donnees().data() + positionFeuille);
    bof(f, 0x0010);
    // The bounds are first row, last row plus one, then the same for columns: a cell alone at row
    // 2, column 3 gives 0, 3, 0, 4.
    enregistrement(f, 0x0200, [&](Flux& c) {
        c.u32(0);
        c.u32(static_cast<quint32>(lignes));
        c.u16(0);
        c.u16(static_cast<quint16>(colonnes));
        c.u16(0);
    });
    for (const CelluleXls& cel : cellules) {
        // The positions were bounded by classeurXls to 65535 and 255, so they fit in 16 bits.
        const auto rw = static_cast<quint16>(cel.ligne), col = static_cast<quint16>(cel.colonne);
        if (const auto* t = std::get_if<QString>(&cel.valeur)) {
            // A cell holds at most 255 characters in this form.
            const QString texte = t->left(255);
            enregistrement(f, 0x0204, [&](Flux& c) {
                c.u16(rw);
                c.u16(col);
                c.u16(kXfGeneral);
                c.u16(static_cast<quint16>(texte.size()));
                c.u8(1);
                c.utf16(texte);
            });
            continue;
        }
        // Whole numbers and whole cents fit the short form exactly (a 30-bit
        // integer, possibly to be divided by 100); other amounts are doubles.
        qint64 entier = 0;
        bool centiemes = false, exact = true;
        double reel = 0;
        quint16 format = kXfGeneral;
        if (const auto* n = std::get_if<qint64>(&cel.valeur)) {
            entier = *n;
            reel = static_cast<double>(*n);
        } else {
            const Montant m = std::get<Montant>(cel.valeur);
            format = kXfMontant;
            centiemes = true;
            // An amount is short only when it has no fraction of a cent: 12.34 is 123400
            // ten-thousandths, remainder 0, so 1234 cents; 12.345 is 123450, remainder 50, and
            // goes out as a double.
            exact = m.dixMilliemes() % 100 == 0;
            entier = m.dixMilliemes() / 100;
            // The sheet's number cells hold IEEE doubles: the amount is
            // written so only here, at the file's edge.
            reel = static_cast<double>(m.dixMilliemes()) / static_cast<double>(Montant::kEchelle);
        }
        // The bounds of a signed 30-bit integer: up to 536870911, that is 5368709.11 for an amount
        // in cents.
        if (exact && entier >= -(1 << 29) && entier < (1 << 29)) {
            enregistrement(f, 0x027E, [&](Flux& c) {
                c.u16(rw);
                c.u16(col);
                c.u16(format);
                // The value sits above two flag bits: 2 for an integer, 1 for a division by 100.
                // 12.34 gives 1234 * 4 + 2 + 1 = 4939; the whole number 5 gives 22.
                c.u32(static_cast<quint32>((entier << 2) | 0x2 | (centiemes ? 0x1 : 0x0)));
            });
        } else {
            enregistrement(f, 0x0203, [&](Flux& c) {
                c.u16(rw);
                c.u16(col);
                c.u16(format);
                c.f64(reel);
            });
        }
    }
    enregistrement(f, 0x023E, [](Flux& c) {
        c.u16(0x06B6);
        c.u16(0);
        c.u16(0);
        c.u16(0x40);
        c.u16(0);
        c.u16(0);
        c.u16(0);
        c.u32(0);
    });
    eof(f);
    return f.donnees();
}

// Marks used in the allocation table: end of a chain, sector holding the table itself, free
// sector. The last also stands for "no entry" in the directory's links.
constexpr quint32 kFinChaine = 0xFFFFFFFE, kSecteurFat = 0xFFFFFFFD, kLibre = 0xFFFFFFFF;
constexpr int kSecteur = 512;

// Writes exactly 128 bytes, so that four entries fill one sector.
void entreeRepertoire(Flux& f, const QString& nom, quint8 sorte, quint32 enfant, quint32 debut,
                      quint32 taille) {
    QByteArray n(64, '\0');
    // At most 31 characters are copied, which leaves the final zero in the 64-byte field.
    for (qsizetype i = 0; i < nom.size() && i < 31; ++i)
        qToLittleEndian(nom[i].unicode(), n.data() + 2 * i);
    f.octets(n);
    // A size in bytes with the final zero: "Workbook" gives (8 + 1) * 2 = 18. An unused entry has
    // 0.
    f.u16(nom.isEmpty() ? 0 : static_cast<quint16>((nom.size() + 1) * 2));
    f.u8(sorte);
    f.u8(1); // black
    f.u32(kLibre);
    f.u32(kLibre);
    f.u32(enfant);
    f.octets(QByteArray(16 + 4 + 16, '\0'));
    f.u32(debut);
    f.u32(taille);
    f.u32(0);
}

// The compound-file container with one stream "Workbook". A stream below
// 4096 bytes would belong in the small-stream area; it is padded instead.
QByteArray conteneur(QByteArray flux) {
    if (flux.size() < 4096) flux.append(QByteArray(4096 - flux.size(), '\0'));
    // Taken between the two paddings: the zeros that reach 4096 belong to the stream, those that
    // complete the last sector do not.
    const quint32 tailleFlux = static_cast<quint32>(flux.size());
    if (flux.size() % kSecteur) flux.append(QByteArray(kSecteur - flux.size() % kSecteur, '\0'));
    const quint32 secteursFlux = static_cast<quint32>(flux.size() / kSecteur);
    quint32 secteursFat = 1;
    // The table describes the stream, the directory and its own sectors, at 128 entries a sector.
    // For 127 stream sectors, 127 + 1 + 1 = 129 exceeds 128, so a second is added and 130 fits in
    // 256.
    while (secteursFlux + 1 + secteursFat > secteursFat * 128)
        ++secteursFat;
    // The header lists at most 109 table sectors, and no extension list is written. The stream can
    // therefore take 109 * 128 - 110 = 13842 sectors, 7087104 bytes.
    if (secteursFat > 109) return {};
    // Sectors are numbered after the header: the stream from 0, then the directory, then the
    // table.
    const quint32 secteurRepertoire = secteursFlux;

    Flux f;
    f.octets(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    f.octets(QByteArray(16, '\0'));
    f.u16(0x003E);
    f.u16(0x0003);
    f.u16(0xFFFE);
    f.u16(0x0009);
    f.u16(0x0006);
    f.octets(QByteArray(6, '\0'));
    f.u32(0);
    f.u32(secteursFat);
    f.u32(secteurRepertoire);
    f.u32(0);
    // The small-stream limit, 4096: the same value as the padding above, and the two must agree.
    f.u32(0x1000);
    f.u32(kFinChaine);
    f.u32(0);
    f.u32(kFinChaine);
    f.u32(0);
    // These 109 entries bring the header to exactly 512 bytes, where sector 0 begins.
    for (quint32 i = 0; i < 109; ++i)
        f.u32(i < secteursFat ? secteurRepertoire + 1 + i : kLibre);

    f.octets(flux);

    Flux rep;
    // The root's child is entry 1, "Workbook", whose data starts at sector 0. The two empty
    // entries complete the directory's sector.
    entreeRepertoire(rep, QStringLiteral("Root Entry"), 5, 1, kFinChaine, 0);
    entreeRepertoire(rep, QStringLiteral("Workbook"), 2, kLibre, 0, tailleFlux);
    entreeRepertoire(rep, QString(), 0, kLibre, 0, 0);
    entreeRepertoire(rep, QString(), 0, kLibre, 0, 0);
    f.octets(rep.donnees());

    QList<quint32> fat(secteursFat * 128, kLibre);
    // Each sector names the next one: with 8 sectors, 0 leads to 1 and so on, and 7 holds the end
    // mark.
    for (quint32 i = 0; i < secteursFlux; ++i)
        fat[i] = i + 1 < secteursFlux ? i + 1 : kFinChaine;
    fat[secteurRepertoire] = kFinChaine;
    for (quint32 i = 0; i < secteursFat; ++i)
        fat[secteurRepertoire + 1 + i] = kSecteurFat;
    for (quint32 v : fat)
        f.u32(v);
    return f.donnees();
}

} // namespace

// An empty list still gives a workbook, with an empty sheet. The cells are written in the order
// received.
QByteArray classeurXls(const QString& nomFeuille, const QList<CelluleXls>& cellules) {
    int lignes = 0, colonnes = 0;
    for (const CelluleXls& c : cellules) {
        // A negative position refuses the whole sheet, before anything is built.
        if (c.ligne < 0 || c.colonne < 0) return {};
        lignes = std::max(lignes, c.ligne + 1);
        colonnes = std::max(colonnes, c.colonne + 1);
    }
    if (lignes > 65536 || colonnes > 256) return {};
    return conteneur(classeur(nomFeuille, cellules, lignes, colonnes));
}

} // namespace etats
