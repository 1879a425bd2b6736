#pragma once
// Many waiting care sheets made at once from one stored by a real run: its
// FSE row copied under new numbers, its invoice (every 128-byte record
// carries the sheet's number after its type) renumbered and sealed again,
// all in one transaction on the base file. Far cheaper than as many care
// sheet runs, and the card services take the copies as they take the
// original. Needs the B2S layout's seal (standins/ssv/FormatB2S.cpp) linked.
#include "standins/ssv/FormatB2S.h"

#include <QByteArray>
#include <QString>
#include <sqlite3.h>
#include <string>

namespace test {

// `nombre` copies of the sheet `modele`, numbered from `premier` on; false
// when the base cannot be written or holds no such sheet.
inline bool CopierFeuille(const QString& base, const QString& modele, int premier, int nombre) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(base.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const auto executer = [db](const char* sql) {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    bool ok = executer("BEGIN IMMEDIATE") && executer("CREATE TEMP TABLE copie AS SELECT * FROM FSE WHERE 0");
    QByteArray facture;
    sqlite3_stmt* st = nullptr;
    if (ok && sqlite3_prepare_v2(db, "SELECT \"Facture B2\" FROM FSE WHERE No_Facture = ?", -1, &st,
                                 nullptr) == SQLITE_OK) {
        const QByteArray cle = modele.toLatin1();
        sqlite3_bind_text(st, 1, cle.constData(), int(cle.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_ROW;
        if (ok)
            facture =
                QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
    }
    sqlite3_finalize(st);
    ok = ok && !facture.isEmpty() && facture.size() % qsizetype(b2s::kTailleEnregistrement) == 0;
    sqlite3_stmt* modeler = nullptr;
    sqlite3_stmt* changer = nullptr;
    sqlite3_stmt* inserer = nullptr;
    ok = ok &&
         sqlite3_prepare_v2(db, "INSERT INTO temp.copie SELECT * FROM FSE WHERE No_Facture = ?", -1, &modeler,
                            nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, "UPDATE temp.copie SET No_Facture = ?, \"Facture B2\" = ?", -1, &changer,
                            nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, "INSERT INTO FSE SELECT * FROM temp.copie", -1, &inserer, nullptr) ==
             SQLITE_OK;
    if (ok) {
        const QByteArray cle = modele.toLatin1();
        sqlite3_bind_text(modeler, 1, cle.constData(), int(cle.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(modeler) == SQLITE_DONE;
    }
    for (int i = 0; ok && i < nombre; ++i) {
        const QByteArray numero = QByteArray::number(premier + i).rightJustified(9, '0');
        QByteArray copie = facture;
        for (qsizetype e = 0; e < copie.size(); e += qsizetype(b2s::kTailleEnregistrement))
            copie.replace(e + 3, 9, numero);
        const std::string sceau =
            b2s::Sceau(std::string_view(copie.constData(), std::size_t(copie.size() - 8)));
        copie.replace(copie.size() - 8, 8, QByteArray::fromStdString(sceau));
        sqlite3_bind_text(changer, 1, numero.constData(), int(numero.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(changer, 2, copie.constData(), int(copie.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(changer) == SQLITE_DONE && sqlite3_step(inserer) == SQLITE_DONE;
        sqlite3_reset(changer);
        sqlite3_reset(inserer);
    }
    for (sqlite3_stmt* s : {modeler, changer, inserer})
        sqlite3_finalize(s);
    ok = ok && executer("DROP TABLE temp.copie") && executer("COMMIT");
    if (!ok) executer("ROLLBACK");
    sqlite3_close(db);
    return ok;
}

} // namespace test
