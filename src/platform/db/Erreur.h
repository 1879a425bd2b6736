#pragma once
// Errors of the base engine: the numbers of the old database engine, which
// callers test (3021 no current row, 3024 missing file, 3043 damaged file,
// 3006/3356/3260 held by another process…), each with a French description.
#include <QString>

namespace db {

namespace code {
inline constexpr int Aucune = 0;
inline constexpr int Depassement = 6; // a number outside the field's range
// The old runtime's "path/file access error": a copy or a renaming that the
// system refuses. Not one of the in-use numbers, so that the start-up never
// takes it for another workstation's lock.
inline constexpr int AccesChemin = 75;
inline constexpr int BaseVerrouillee = 3006; // held exclusively by another process
inline constexpr int TableExiste = 3010;
inline constexpr int ObjetIntrouvable = 3011;
inline constexpr int LectureSeule = 3027; // table opened as a table that does not exist
inline constexpr int MiseAJourSansEdition = 3020;
inline constexpr int PasEnregistrementCourant = 3021;
inline constexpr int Doublon = 3022;
inline constexpr int FichierIntrouvable = 3024;
inline constexpr int DisqueSature = 3026;
inline constexpr int PasDeTransaction = 3034;
inline constexpr int BaseEndommagee = 3043;
inline constexpr int AccesRefuse = 3051;
inline constexpr int CleNulle = 3058;
inline constexpr int ColonneInconnue = 3061;
inline constexpr int SyntaxeSQL = 3075;
inline constexpr int TableOuRequeteIntrouvable = 3078;
inline constexpr int OperationSansIndex = 3019;
inline constexpr int ChampTropPetit = 3163;
inline constexpr int ChampExiste = 3191;
inline constexpr int OperationInvalide = 3219;
inline constexpr int OperationNonSupportee = 3251;
inline constexpr int MiseAJourVerrouillee = 3260; // row or table locked by another process
inline constexpr int ElementIntrouvable = 3265;
inline constexpr int ClePrimaireExiste = 3283;
inline constexpr int IndexExiste = 3284;
inline constexpr int ChampRequis = 3314;
inline constexpr int ChaineVide = 3315;
inline constexpr int RegleValidation = 3317;
inline constexpr int BaseOuverteExclusivement = 3356;
inline constexpr int ConversionType = 3421;
inline constexpr int IndexIntrouvable = 3800;
} // namespace code

struct Erreur {
    int numero = 0;
    QString description;

    bool ok() const { return numero == 0; }
    bool echec() const { return numero != 0; }
};

// The engine's description of a number; `detail` fills the name the old
// texts showed between quotes (a table, a field, a file).
Erreur erreur(int numero, const QString& detail = {});

} // namespace db
