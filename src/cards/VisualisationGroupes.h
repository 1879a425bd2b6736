#pragma once
// The readable text of an information-group buffer, as the group viewer
// shows it: a title line per group, one line per field, fields numbered in
// hexadecimal through the whole buffer.
#include <QByteArray>
#include <QString>

// Title of a group number; empty for a number without one.
QString TitreGroupe(qint64 numero);

// The viewer's text, lines ended by CR LF. A decoding fault (a group with no
// data, a length cut off) ends the text where it occurred; a buffer that
// gives no field gives "Pas de données à afficher...".
QString TexteGroupesInformation(const QByteArray& tampon);
