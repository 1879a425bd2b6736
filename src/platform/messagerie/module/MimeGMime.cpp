/*
 * Reads mail messages into MessageRecu and builds outgoing ones as bytes, both through GMime. The
 * two readers wrap a buffer or an opened file in a stream and share LireFlux, which parses it,
 * takes the headers, then lets Parcourir flatten the body's tree into a list of pieces. Part
 * contents stay in the source stream until Piece decodes them, so that stream is rewound before
 * and after each pass over a part. The builder goes the other way: one part, alone or inside a
 * multipart, written to a memory stream. Each entry point initialises GMime before touching it.
 */
#include "platform/messagerie/Mime.h"
#include "platform/messagerie/module/ModuleInterne.h"

// GLib's D-Bus headers name a member "signals", which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <QFile>

#include <fcntl.h>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Concurrent first calls wait here until g_mime_init has finished; later calls cost almost
// nothing, so each entry point can call it without condition.
void InitialiserGMime() {
    static std::once_flag une;
    std::call_once(une, [] { g_mime_init(); });
}

// For references this code owns, such as the result of a "new" function. Pointers that GMime's
// getters lend (a content type, a part, a content's stream) stay raw: releasing them here would
// drop a reference their owner still counts on.
struct LibereGObject {
    void operator()(gpointer p) const {
        if (p) g_object_unref(p);
    }
};
template <typename T> using Ref = std::unique_ptr<T, LibereGObject>;

// GLib strings come from g_malloc, so they go back through g_free and not delete.
struct LibereG {
    void operator()(gpointer p) const { g_free(p); }
};
using Chaine = std::unique_ptr<char, LibereG>;

// A missing header or parameter arrives as null and becomes a null QString, which callers treat as
// empty text.
QString Texte(const char* c) {
    return c ? QString::fromUtf8(c) : QString();
}

// Takes the first entry that is a mailbox. A group entry is stepped over and its members are not
// searched, so a list made of groups gives an empty string.
QString PremiereAdresse(InternetAddressList* l) {
    if (!l) return {};
    for (int i = 0; i < internet_address_list_length(l); ++i) {
        InternetAddress* a = internet_address_list_get_address(l, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(a))
            return Texte(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a)));
    }
    return {};
}

// Gives "type/subtype" without parameters. GMime allocates this string for the caller, hence the
// Chaine.
QString TypeDe(GMimeObject* o) {
    GMimeContentType* ct = g_mime_object_get_content_type(o);
    if (!ct) return {};
    const Chaine t(g_mime_content_type_get_mime_type(ct));
    return Texte(t.get());
}

// Makes a deep copy, because the byte array belongs to the stream and disappears with it. The
// stream must be a memory stream.
QByteArray Octets(GMimeStream* s) {
    GByteArray* ba = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(s));
    return ba ? QByteArray(reinterpret_cast<const char*>(ba->data), static_cast<qsizetype>(ba->len))
              : QByteArray();
}

// Base64 as it travels: its alphabet, line ends and blanks, "=" only as the
// padding of the end, and whole groups of four. Fed in slices: a part's
// content is read from the entry's file, never copied whole to be checked.
class ControleBase64 {
public:
    // The counters live across calls, so a group of four or its padding may straddle two slices.
    // Once a bad character is met, the rest is skipped.
    void ajouter(const char* octets, qsizetype taille) {
        for (qsizetype i = 0; i < taille && m_valide; ++i) {
            const char c = octets[i];
            if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
            if (c == '=') {
                // Padding counts towards the groups of four as well as on its own.
                ++m_remplissage;
                ++m_n;
                continue;
            }
            const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                  (c >= '0' && c <= '9') || c == '+' || c == '/';
            // Nothing but blanks and more "=" may follow a first "=": "QQ==QQ==" fails at its
            // third Q.
            if (!alphabet || m_remplissage > 0) m_valide = false;
            ++m_n;
        }
    }
    // To be asked once the last slice is in. "QUI=" counts 4 characters with 1 of padding and
    // passes; "QUI" counts 3 and fails; "Q===" has 3 of padding and fails. Empty content counts 0
    // and passes.
    bool valide() const { return m_valide && m_n % 4 == 0 && m_remplissage <= 2; }

private:
    qsizetype m_n = 0;
    qsizetype m_remplissage = 0;
    bool m_valide = true;
};

// Bytes read at a time; the slice buffers are vectors, so this size weighs on the heap and not on
// the stack.
constexpr size_t kTranche = 256 * 1024;

// False when the part's content is not the encoding it claims.
bool ContenuLisible(GMimeDataWrapper* w) {
    // Other encodings are accepted without being read.
    if (g_mime_data_wrapper_get_encoding(w) != GMIME_CONTENT_ENCODING_BASE64) return true;
    GMimeStream* source = g_mime_data_wrapper_get_stream(w);
    if (!source) return false;
    // The stream is shared with ContenuDecode and may stand anywhere; the check must start from
    // the content's first byte.
    g_mime_stream_reset(source);
    ControleBase64 controle;
    std::vector<char> tranche(kTranche);
    // A bounded stream's read fails once at its end: the end is asked for.
    while (!g_mime_stream_eos(source)) {
        const ssize_t n = g_mime_stream_read(source, tranche.data(), tranche.size());
        // A read error leaves the loop before the end is reached, so `entier` below comes out
        // false.
        if (n < 0) break;
        controle.ajouter(tranche.data(), n);
    }
    // Asked before the reset, which moves the stream away from its end and would lose the answer.
    const bool entier = g_mime_stream_eos(source);
    g_mime_stream_reset(source);
    return entier && controle.valide();
}

// The part's content decoded from its transfer encoding, read in slices
// straight into the result: one copy of the content in memory, whatever
// its size. `entier` false when it could not be read to its end.
QByteArray ContenuDecode(GMimeDataWrapper* w, bool& entier) {
    // Set first, so that the return for a missing stream already counts as a failure.
    entier = false;
    GMimeStream* source = g_mime_data_wrapper_get_stream(w);
    if (!source) return {};
    g_mime_stream_reset(source);
    // The filter stream takes its own reference on the source, and later on the decoder: the local
    // Refs can go in any order.
    const Ref<GMimeStream> filtre(g_mime_stream_filter_new(source));
    const GMimeContentEncoding codage = g_mime_data_wrapper_get_encoding(w);
    // Content in another encoding, such as 7bit or 8bit, passes through the filter stream
    // unchanged.
    if (codage == GMIME_CONTENT_ENCODING_BASE64 || codage == GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE ||
        codage == GMIME_CONTENT_ENCODING_UUENCODE) {
        // FALSE asks for decoding rather than encoding.
        const Ref<GMimeFilter> decodeur(g_mime_filter_basic_new(codage, FALSE));
        g_mime_stream_filter_add(GMIME_STREAM_FILTER(filtre.get()), decodeur.get());
    }
    QByteArray r;
    // A length that is unknown comes back negative and reserves nothing. For base64, 1000 raw
    // bytes reserve 1000 / 4 * 3 + 3 = 753, enough for the decoded content without growing the
    // array again.
    if (const gint64 brut = g_mime_stream_length(source); brut > 0)
        r.reserve(static_cast<qsizetype>(codage == GMIME_CONTENT_ENCODING_BASE64 ? brut / 4 * 3 + 3 : brut));
    std::vector<char> tranche(kTranche);
    while (!g_mime_stream_eos(filtre.get())) {
        const ssize_t n = g_mime_stream_read(filtre.get(), tranche.data(), tranche.size());
        if (n < 0) break;
        r.append(tranche.data(), n);
    }
    entier = g_mime_stream_eos(filtre.get());
    // Rewinds the source itself, so that ContenuLisible or a later reader finds the content at its
    // beginning.
    g_mime_stream_reset(source);
    return r;
}

// Turns one leaf of the tree into a piece. `incomplet` is raised here but never lowered, so one
// bad piece marks the whole message.
PieceMessage Piece(GMimeObject* o, bool& incomplet) {
    PieceMessage p;
    p.description = Texte(g_mime_object_get_header(o, "Content-Description")).trimmed();
    p.typeContenu = TypeDe(o);
    if (GMIME_IS_PART(o)) {
        GMimePart* part = GMIME_PART(o);
        p.nom = Texte(g_mime_part_get_filename(part));
        // A part without content keeps an empty `contenu` and is not marked unreadable.
        if (GMimeDataWrapper* w = g_mime_part_get_content(part)) {
            bool entier = false;
            p.contenu = ContenuDecode(w, entier);
            // Two checks are needed: GMime's decoder skips characters foreign to base64 without an
            // error, so only the raw text shows the damage. What was decoded stays in the piece
            // even when it is marked.
            if (!entier || !ContenuLisible(w)) incomplet = p.illisible = true;
        }
    } else if (GMIME_IS_MESSAGE_PART(o)) {
        // An attached message is one piece: it is written out again whole, headers included, and
        // its own parts are not listed separately.
        if (GMimeMessage* m = g_mime_message_part_get_message(GMIME_MESSAGE_PART(o))) {
            const Ref<GMimeStream> sortie(g_mime_stream_mem_new());
            g_mime_object_write_to_stream(GMIME_OBJECT(m), nullptr, sortie.get());
            p.contenu = Octets(sortie.get());
        }
    }
    return p;
}

// Walks depth first, so the pieces keep the order they have in the message. A body that is not a
// multipart gives a single piece.
void Parcourir(GMimeObject* o, QList<PieceMessage>& pieces, int profondeur, bool& incomplet) {
    if (GMIME_IS_MULTIPART(o)) {
        // A bound on nesting: a crafted entry cannot exhaust the stack. What
        // lies deeper is not read: the entry is incomplete.
        if (profondeur > 8) {
            incomplet = true;
            return;
        }
        GMimeMultipart* mp = GMIME_MULTIPART(o);
        const int n = g_mime_multipart_get_count(mp);
        // A multipart that yields no part delivers nothing, which must not pass for a message read
        // in full.
        if (n == 0) incomplet = true;
        for (int i = 0; i < n; ++i)
            Parcourir(g_mime_multipart_get_part(mp, i), pieces, profondeur + 1, incomplet);
        return;
    }
    pieces << Piece(o, incomplet);
}

} // namespace

namespace {

MessageRecu LireFlux(GMimeStream* flux, bool entetesSeuls) {
    MessageRecu r;
    // The parts' contents stay where they are (the entry's file, or the
    // buffer): each is read when its part is, not all of them up front.
    const Ref<GMimeParser> analyseur(g_mime_parser_new_with_stream(flux));
    g_mime_parser_set_persist_stream(analyseur.get(), TRUE);
    const Ref<GMimeMessage> m(g_mime_parser_construct_message(analyseur.get(), nullptr));
    // Without a message the result goes back before `lisible` is set.
    if (!m) return r;
    r.lisible = true;
    r.sujet = Texte(g_mime_message_get_subject(m.get()));
    r.expediteur = PremiereAdresse(g_mime_message_get_from(m.get()));
    r.destinataire = PremiereAdresse(g_mime_message_get_to(m.get()));
    r.inReplyTo = Texte(g_mime_object_get_header(GMIME_OBJECT(m.get()), "In-Reply-To")).trimmed();
    GMimeObject* corps = g_mime_message_get_mime_part(m.get());
    // A message without a body is still readable: it has its headers, no content type and no
    // pieces.
    if (!corps) return r;
    r.typeContenu = TypeDe(corps);
    r.multipartMixte = r.typeContenu.compare(u"multipart/mixed", Qt::CaseInsensitive) == 0;
    // Only a report whose "report-type" parameter is "delivery-status" counts as a delivery
    // report. Another type of report, or a missing parameter (null), leaves rapportRemise false.
    if (r.typeContenu.compare(u"multipart/report", Qt::CaseInsensitive) == 0) {
        const char* genre =
            g_mime_content_type_get_parameter(g_mime_object_get_content_type(corps), "report-type");
        r.rapportRemise = genre && g_ascii_strcasecmp(genre, "delivery-status") == 0;
    }
    // With headers only, the pieces stay empty and `incomplet` tells nothing about the body.
    if (!entetesSeuls) Parcourir(corps, r.pieces, 0, r.incomplet);
    return r;
}

} // namespace

MessageRecu LireMessageGMime(const QByteArray& brut) {
    InitialiserGMime();
    const Ref<GMimeStream> flux(
        g_mime_stream_mem_new_with_buffer(brut.constData(), static_cast<size_t>(brut.size())));
    return LireFlux(flux.get(), false);
}

// With `entetesSeuls`, the caller gets the headers and the body's type without any part being
// decoded.
MessageRecu LireMessageFichierGMime(const QString& chemin, bool entetesSeuls) {
    InitialiserGMime();
    // O_CLOEXEC keeps the descriptor from passing to a program the process may launch meanwhile.
    const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened gives the same default result as a message that cannot be
    // parsed.
    if (fd < 0) return {};
    // The stream owns the descriptor from here.
    const Ref<GMimeStream> flux(g_mime_stream_fs_new(fd));
    return LireFlux(flux.get(), entetesSeuls);
}

// With corpsSeul the file is the message's body itself; otherwise it is the single part of a
// multipart/mixed. The steps fill the message, then the part, and serialise last.
QByteArray ConstruireMessageLotGMime(const MessageLot& l) {
    InitialiserGMime();
    const Ref<GMimeMessage> m(g_mime_message_new(TRUE));
    g_mime_message_add_mailbox(m.get(), GMIME_ADDRESS_TYPE_FROM, nullptr, l.de.toUtf8().constData());
    g_mime_message_add_mailbox(m.get(), GMIME_ADDRESS_TYPE_TO, nullptr, l.a.toUtf8().constData());
    g_mime_message_set_subject(m.get(), l.sujet.toUtf8().constData(), nullptr);
    // An invalid date falls back to the present moment. Both forms are in local time, so the Date
    // header carries the local offset.
    GDateTime* date = l.date.isValid() ? g_date_time_new_from_unix_local(l.date.toSecsSinceEpoch())
                                       : g_date_time_new_now_local();
    g_mime_message_set_date(m.get(), date);
    // The message holds its own reference on the date; this releases ours.
    g_date_time_unref(date);
    if (!l.messageId.isEmpty()) {
        QString id = l.messageId;
        // GMime puts the angle brackets back itself: "<abc>", 5 characters, is reduced to the 3 of
        // "abc" to avoid doubling them.
        if (id.startsWith(u'<') && id.endsWith(u'>')) id = id.mid(1, id.size() - 2);
        g_mime_message_set_message_id(m.get(), id.toUtf8().constData());
    } else {
        // An identifier made here appears only in the returned bytes: a caller who must match
        // replies to it has to read it there or supply messageId.
        const Chaine id(g_mime_utils_generate_message_id(
            (l.domaineMessageId.isEmpty() ? QStringLiteral("carvonel.local") : l.domaineMessageId)
                .toUtf8()
                .constData()));
        g_mime_message_set_message_id(m.get(), id.get());
    }

    const QString type = l.typePiece.isEmpty() ? QStringLiteral("application/EDI-consent") : l.typePiece;
    // Cut at the first slash: "application/EDI-consent" gives "application" and "EDI-consent". The
    // type is expected bare, its parameters being set separately below.
    const QByteArray genre = type.section(u'/', 0, 0).toUtf8();
    const QByteArray sousGenre = type.section(u'/', 1).toUtf8();
    const Ref<GMimePart> piece(g_mime_part_new_with_type(genre.constData(), sousGenre.constData()));
    GMimeContentType* ct = g_mime_object_get_content_type(GMIME_OBJECT(piece.get()));
    if (!l.jeuCaracteres.isEmpty())
        g_mime_content_type_set_parameter(ct, "charset", l.jeuCaracteres.toUtf8().constData());
    // No Content-Disposition is set here; g_mime_part_get_filename, used by Piece, falls back on
    // this "name" parameter.
    if (!l.nomFichier.isEmpty())
        g_mime_content_type_set_parameter(ct, "name", l.nomFichier.toUtf8().constData());
    // 7bit writes the bytes as they are, which suits a plain ASCII body; a declared character set
    // or an attachment goes in base64.
    g_mime_part_set_content_encoding(piece.get(), l.corpsSeul && l.jeuCaracteres.isEmpty()
                                                      ? GMIME_CONTENT_ENCODING_7BIT
                                                      : GMIME_CONTENT_ENCODING_BASE64);
    if (!l.description.isEmpty() && !l.corpsSeul)
        g_mime_object_set_header(GMIME_OBJECT(piece.get()), "Content-Description",
                                 l.description.toUtf8().constData(), nullptr);
    const Ref<GMimeStream> contenu(
        g_mime_stream_mem_new_with_buffer(l.fichier.constData(), static_cast<size_t>(l.fichier.size())));
    // DEFAULT says that these bytes are not encoded yet; the encoding chosen for the part is
    // applied when the message is written.
    const Ref<GMimeDataWrapper> enveloppe(
        g_mime_data_wrapper_new_with_stream(contenu.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(piece.get(), enveloppe.get());
    // The message, or the multipart, takes its own reference on what it is given, so the local
    // Refs may end with their blocks.
    if (l.corpsSeul) {
        g_mime_message_set_mime_part(m.get(), GMIME_OBJECT(piece.get()));
    } else {
        const Ref<GMimeMultipart> mixte(g_mime_multipart_new_with_subtype("mixed"));
        g_mime_multipart_add(mixte.get(), GMIME_OBJECT(piece.get()));
        g_mime_message_set_mime_part(m.get(), GMIME_OBJECT(mixte.get()));
    }

    // Not a GObject: it has its own free function and cannot be held in a Ref.
    GMimeFormatOptions* options = g_mime_format_options_new();
    // Mail lines end in CR LF, which also matches the line put in front below.
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    const Ref<GMimeStream> sortie(g_mime_stream_mem_new());
    g_mime_object_write_to_stream(GMIME_OBJECT(m.get()), options, sortie.get());
    g_mime_format_options_free(options);
    // GMime formats In-Reply-To as a list of message ids and drops a value
    // that is none (the organisms answer with the subject they received):
    // the line goes in front of the headers as given, on one line.
    if (!l.enReponseA.isEmpty()) {
        QByteArray valeur = l.enReponseA.toUtf8();
        // A line break would end the header and turn the rest into another line: "a\r\nb" becomes
        // "a  b", with two spaces.
        valeur.replace('\r', ' ').replace('\n', ' ');
        return "In-Reply-To: " + valeur + "\r\n" + Octets(sortie.get());
    }
    return Octets(sortie.get());
}
