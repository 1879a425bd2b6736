#pragma once
// The care sheet whose payments the "FSP" whole runs record: patient file
// 12, DUPONT Jean, a consultation of 23.00 E on 15/03/2001 of which 16.10 E
// is paid by the compulsory insurer and 6.90 E is left to the patient; the
// test-only B_FSP.PAR that sets the payment window's inputs.
#include <QByteArray>

namespace test {

inline const QByteArray kParametresFSP = "NoDossierPatient=12\r\n"
                                         "DateFSPmt=15/03/2001\r\n"
                                         "CotationFSPmt=C\r\n"
                                         "HonorairesFSPmt=23,00\r\n"
                                         "MontantARegler=6.90\r\n"
                                         "MonnaieRecettes=1\r\n"
                                         "NomPatientPmt=DUPONT Jean\r\n"
                                         "MontantTPAMO=16.10\r\n"
                                         "OrganismeAMO=01/751/0001\r\n"
                                         "PayeurParDefaut=DUPONT Jean\r\n"
                                         "Dossier=00012\r\n"
                                         "DateFS=15/03/2001\r\n"
                                         "Honoraires=23\r\n"
                                         "ResteDu=6.90\r\n"
                                         "Cotation=C\r\n"
                                         "NumFSE=000000042\r\n"
                                         "Nom=DUPONT\r\n"
                                         "Prenom=Jean\r\n";

} // namespace test
