#pragma once
// Mail messages built and read with GMime, in the mail module: the message
// that carries one lot file, and what the mailbox analysis reads of a
// received entry. No header folding, encoding or multipart cutting is done
// by hand.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

struct PieceMessage {
    QString description; // Content-Description, empty when absent
    QString typeContenu; // "type/subtype"
    QString nom;         // the name parameter of the content type (or the disposition's file name)
    QByteArray contenu;  // decoded content
    // Not the encoding it claims: `contenu` is what the decoder made of it,
    // no data.
    bool illisible = false;
};

struct MessageRecu {
    bool lisible = false; // false: GMime found no message at all
    // Part of the entry could not be read: a part nested too deep, a
    // multipart whose boundary cuts out no part, content that is not the
    // encoding it claims (base64 with foreign characters or cut short).
    bool incomplet = false;
    QString sujet;
    QString expediteur;   // first address of From
    QString destinataire; // first address of To
    QString inReplyTo;    // value of In-Reply-To, unfolded, empty when absent
    QString typeContenu;  // of the whole entry
    bool multipartMixte = false;
    // A delivery status notification (RFC 3464): multipart/report with
    // report-type delivery-status.
    bool rapportRemise = false;
    // The parts of a multipart/mixed or multipart/report entry, in order
    // (nested multiparts flattened); the entry itself when it is single.
    QList<PieceMessage> pieces;
};

struct MessageLot {
    QString de;
    QString a;
    QString sujet;
    QByteArray fichier;       // the lot file's bytes
    QString nomFichier;       // name parameter of the attachment
    QString description;      // Content-Description; empty: none
    QString domaineMessageId; // right side of the Message-ID
    // The transmission sets the first, so that a send that may have gone
    // goes again as the same message; an answering peer (the tests'
    // simulated insurer) sets them all.
    QString messageId;     // the whole Message-ID; empty: generated
    QString enReponseA;    // In-Reply-To, written as given; empty: none
    QDateTime date;        // Date; invalid: now
    QString typePiece;     // "type/subtype" of the attachment; empty: application/EDI-consent
    QString jeuCaracteres; // its charset parameter; empty: none
    // The file as the whole body (no multipart, no description): a
    // non-delivery notice.
    bool corpsSeul = false;
};
