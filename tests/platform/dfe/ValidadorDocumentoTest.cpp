// The document check against tables of numbers. Where a state or the federal registry publishes
// an example the table says so; the other valid numbers were built by hand from the published
// rule, and the comment beside each shows the sum (digit x weight) and the digit it gives. Each
// valid number comes with invalid ones: a changed check digit, a wrong length, a wrong prefix.

#include "dfe/ValidadorDocumento.h"

#include <gtest/gtest.h>

using tavo::dfe::TipoDocumento;
using tavo::dfe::validaDocumento;

namespace {

struct Caso
{
    const char *documento;
    bool valido;
};

struct CasoIe
{
    const char *uf;
    const char *ie;
    bool valido;
};

const char *const kUfs[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                            "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

void confere(TipoDocumento tipo, const Caso &caso, const QString &mensagem)
{
    SCOPED_TRACE(caso.documento);
    EXPECT_EQ(validaDocumento(tipo, QString::fromUtf8(caso.documento)), caso.valido ? QString() : mensagem);
}

} // namespace

TEST(ValidadorDocumento, Cpf)
{
    const Caso casos[] = {
        // 1x10 + 1x9 + 1x8 + 4x7 + 4x6 + 4x5 + 7x4 + 7x3 + 7x2 = 162, remainder 8 -> 3;
        // 1x11 + 1x10 + 1x9 + 4x8 + 4x7 + 4x6 + 7x5 + 7x4 + 7x3 + 3x2 = 204, remainder 6 -> 5
        {"111.444.777-35", true},
        {"11144477735", true},
        {" 111 444 777 35 ", true},
        {"111.444.777/35", true},
        // 1x10 + 2x9 + ... + 9x2 = 210, remainder 1 -> 0; 1x11 + ... + 9x3 + 0x2 = 255, remainder 2 -> 9
        {"123.456.789-09", true},
        {"111.444.777-36", false}, // second digit changed
        {"111.444.777-45", false}, // first digit changed
        {"111.444.777-53", false}, // digits swapped
        {"123.456.789-00", false},
        {"111.444.777-3", false},    // 10 digits
        {"111.444.777-350", false},  // 12 digits
        {"111.444.777-3X", false},   // a letter
        {"111,444,777-35", false},   // a comma is not a separator
        {"000.000.000-00", false},   // the same digit repeated passes the sums: refused
        {"111.111.111-11", false},
        {"999.999.999-99", false},
    };
    for (const Caso &caso : casos)
        confere(TipoDocumento::CPF, caso, QStringLiteral("CPF INVÁLIDO!"));
}

TEST(ValidadorDocumento, Cnpj)
{
    const Caso casos[] = {
        // The federal registry's example of the alphanumeric CNPJ. Values are codes minus 48
        // (A=17, B=18, C=19, D=20, E=21): 1x5 + 2x4 + 17x3 + 18x2 + 19x9 + 3x8 + 4x7 + 5x6 + 0x5
        // + 1x4 + 20x3 + 21x2 = 459, remainder 8 -> 3; with weights 6..2,9..2 over the body and
        // the 3: 424, remainder 6 -> 5.
        {"12.ABC.345/01DE-35", true},
        {"12ABC34501DE35", true},
        {"12.abc.345/01de-35", true}, // lower-case letters are read as upper-case
        {"12.ABC.345/01DE-36", false},
        {"12.ABC.345/01DE-53", false},
        {"12.ABD.345/01DE-35", false}, // a letter changed
        {"12.ABC.345/01DE-3A", false}, // check digits are digits
        {"12.ABÇ.345/01DE-35", false}, // only A-Z
        {"12.ABC.345/01DE-3", false},
        // 1x5 + 1x4 + 2x3 + 2x2 + 2x9 + 3x8 + 3x7 + 3x6 + 0x5 + 0x4 + 0x3 + 1x2 = 102, remainder 3 -> 8;
        // 1x6 + 1x5 + 2x4 + 2x3 + 2x2 + 3x9 + 3x8 + 3x7 + 0x6 + 0x5 + 0x4 + 1x3 + 8x2 = 120, remainder 10 -> 1
        {"11.222.333/0001-81", true},
        {"11222333000181", true},
        {"11.222.333/0001-80", false},
        {"11.222.333/0001-91", false},
        {"11.222.333/0001-8", false},   // 13 characters
        {"11.222.333/00001-81", false}, // 15
        // Published registrations (Banco do Brasil, Petrobras): 1x2 = 2, remainder 2 -> 9, then
        // 1x3 + 9x2 = 21, remainder 10 -> 1; 3x5 + 3x4 + 1x8 + 6x7 + 7x6 + 1x2 = 121, remainder
        // 0 -> 0, then 3x6 + 3x5 + 1x9 + 6x8 + 7x7 + 1x3 + 0x2 = 142, remainder 10 -> 1
        {"00.000.000/0001-91", true},
        {"33.000.167/0001-01", true},
        {"33.000.167/0001-10", false},
        {"00.000.000/0000-00", false}, // the same digit repeated passes the sums: refused
        {"11.111.111/1111-11", false},
    };
    for (const Caso &caso : casos)
        confere(TipoDocumento::CNPJ, caso, QStringLiteral("CNPJ INVÁLIDO!"));
}

TEST(ValidadorDocumento, InscricaoEstadualDeCadaUf)
{
    // "Weights 9..2" are given from the left; "modulus 11" is 11 minus the remainder, 0 when the
    // remainder is 0 or 1, unless the line says otherwise.
    const CasoIe casos[] = {
        // AC: 13 digits, "01", two digits. 0x4 + 1x3 + 0x2 + 0x9 + 4x8 + 8x7 + 2x6 + 3x5 + 0x4 +
        // 0x3 + 1x2 = 120, remainder 10 -> 1; 0x5 + 1x4 + ... + 1x3 + 1x2 = 141, remainder 9 -> 2
        {"AC", "01.004.823/001-12", true},
        {"AC", "0100482300112", true},
        {"AC", "01.004.823/001-13", false},
        {"AC", "01.004.823/001-22", false},
        {"AC", "02.004.823/001-94", false}, // prefix (the sums: 123 -> 9, 161 -> 4)
        {"AC", "01.004.823/01-12", false},  // 12 digits
        // AL: "24", kind of business 0/3/5/7/8, (sum x 10) modulus 11. 2x9 + 4x8 + 4x2 = 58,
        // 580 mod 11 = 8; 2x9 + 4x8 + 3x7 = 71, 710 mod 11 = 6
        {"AL", "24000004-8", true},
        {"AL", "243000006", true},
        {"AL", "24000004-9", false},
        {"AL", "241000009", false}, // kind of business 1, although 2x9 + 4x8 + 1x7 = 57, 570 mod 11 = 9
        {"AL", "25000004-0", false}, // prefix (2x9 + 5x8 + 4x2 = 66, 660 mod 11 = 0)
        {"AL", "2400004-8", false},
        // AM: 9 digits, weights 9..2. 0x9 + 4x8 + 1x7 + 5x6 + 5x5 + 7x4 + 6x3 + 5x2 = 150,
        // remainder 7 -> 4
        {"AM", "04.155.765-4", true},
        {"AM", "04.155.765-5", false},
        {"AM", "04.155.7654", true},
        {"AM", "4.155.765-4", false},
        // AP: "03", weights 9..2 plus p, 11 minus the remainder, 10 -> 0, 11 -> d.
        // 03012345 (up to 03017000: p 5, d 0): 5 + 3x8 + 1x6 + 2x5 + 3x4 + 4x3 + 5x2 = 79, rem. 2 -> 9
        {"AP", "03.012.345-9", true},
        // 03017500 (03017001 to 03019022: p 9, d 1): 9 + 3x8 + 1x6 + 7x5 + 5x4 = 94, rem. 6 -> 5
        {"AP", "03.017.500-5", true},
        // 03017007: 9 + 3x8 + 1x6 + 7x5 + 7x2 = 88, remainder 0 -> 11 -> d = 1
        {"AP", "03.017.007-1", true},
        {"AP", "03.017.007-0", false},
        // 03100000 (from 03019023: p 0, d 0): 3x8 + 1x7 = 31, remainder 9 -> 2
        {"AP", "03.100.000-2", true},
        {"AP", "03.012.345-8", false},
        {"AP", "04.012.345-6", false}, // prefix (p 0: 4x8 + 1x6 + 2x5 + 3x4 + 4x3 + 5x2 = 82 -> 6)
        {"AP", "03.012.345", false},
        // BA (the state's published examples): 8 digits, the first one picks modulus 10
        // (0-5, 8) or 11 (6, 7, 9); 9 digits, the second one picks. The last digit comes first.
        {"BA", "123456-63", true},
        {"BA", "1234567-48", true},
        {"BA", "1623456-51", true},
        // 6x7 + 1x6 + 2x5 + 3x4 + 4x3 + 5x2 = 92, mod 11 remainder 4 -> 7; 6x8 + 1x7 + 2x6 + 3x5
        // + 4x4 + 5x3 + 7x2 = 127, remainder 6 -> 5
        {"BA", "612345-57", true},
        // A remainder of 0 by 10 gives 0: 1x7 + 2x6 + 3x5 + 4x4 = 50 -> 0; 1x8 + 2x7 + 3x6 + 4x5 = 60 -> 0
        {"BA", "123400-00", true},
        {"BA", "123456-36", false},
        {"BA", "1234567-84", false},
        {"BA", "1623456-50", false},
        {"BA", "612345-75", false},
        {"BA", "12345-63", false},
        {"BA", "01234567-48", false}, // 10 digits
        // CE: 9 digits, weights 9..2. 6x8 + 1x2 = 50, remainder 6 -> 5
        {"CE", "06000001-5", true},
        {"CE", "06000001-6", false},
        {"CE", "6000001-5", false},
        // The "P" is SP's only; taken as a character of value 32 it would even match here:
        // 32x9 + 6x7 + 1x2 = 332, remainder 2 -> 9
        {"CE", "P0600001-9", false},
        // DF: 13 digits, "07" or "08", two digits. 7x3 + 3x2 + 1x5 + 1x2 = 34, remainder 1 -> 0;
        // 7x4 + 3x3 + 1x6 + 1x3 = 46, remainder 2 -> 9
        {"DF", "07.300001.001-09", true},
        {"DF", "07.300001.001-08", false},
        {"DF", "06.300001.001-29", false}, // prefix (the sums: 31 -> 2, 46 -> 9)
        {"DF", "07.300001.01-09", false},
        // ES: 9 digits, weights 9..2. 8x8 + 1x7 + 2x6 + 3x5 + 4x4 + 5x3 + 6x2 = 141, remainder
        // 9 -> 2
        {"ES", "081.234.56-2", true},
        {"ES", "081.234.56-3", false},
        {"ES", "081.234.5-2", false},
        // GO (the state's published example 10.987.654-7): prefixes 10, 11, 15, 20 to 29.
        {"GO", "10.987.654-7", true},
        {"GO", "10.987.654-8", false},
        // 10103105: 1x9 + 1x7 + 3x5 + 1x4 + 5x2 = 45, remainder 1: within 10103105..10119997 -> 1
        {"GO", "10.103.105-1", true},
        {"GO", "10.103.105-0", false},
        // 10200000: 1x9 + 2x7 = 23, remainder 1, outside the range -> 0
        {"GO", "10.200.000-0", true},
        {"GO", "10.200.000-1", false},
        // 11094402 takes 0 or 1
        {"GO", "11.094.402-0", true},
        {"GO", "11.094.402-1", true},
        {"GO", "11.094.402-2", false},
        // 15012345: 1x9 + 5x8 + 1x6 + 2x5 + 3x4 + 4x3 + 5x2 = 99, remainder 0 -> 0
        {"GO", "15.012.345-0", true},
        {"GO", "12.987.654-2", false}, // prefix (1x9 + 2x8 + 9x7 + 8x6 + 7x5 + 6x4 + 5x3 + 4x2 = 218 -> 2)
        {"GO", "30.987.654-0", false}, // prefix (3x9 + 9x7 + ... = 220, remainder 0 -> 0)
        {"GO", "10.987.6547-7", false},
        // MA: "12", weights 9..2. 1x9 + 2x8 + 3x3 + 8x2 = 50, remainder 6 -> 5
        {"MA", "12000038-5", true},
        {"MA", "12000038-6", false},
        {"MA", "13000038-8", false}, // prefix (1x9 + 3x8 + 3x3 + 8x2 = 58 -> 8)
        {"MA", "1200038-5", false},
        // MG (the state's published example 062.307.904/00 with first digit 8): a 0 after the
        // municipality, 0 6 2 0 3 0 7 9 0 4 0 0 times 1 2 1 2..., the products' digits added:
        // 32 -> 8; then weights 3 2 11 10 9 8 7 6 5 4 3 2 over 062307904008: 219, remainder 10 -> 1
        {"MG", "062.307.904/0081", true},
        {"MG", "062.307.904/0091", false},
        {"MG", "062.307.904/0082", false},
        {"MG", "062.307.904/081", false},
        // MS: "28" or "50", weights 9..2. 2x9 + 8x8 + 3x7 + 4x6 + 5x5 + 6x4 + 7x3 + 8x2 = 213,
        // remainder 4 -> 7; 5x9 + 1x6 + 2x5 + 3x4 + 4x3 + 5x2 = 95, remainder 7 -> 4
        {"MS", "28.345.678-7", true},
        {"MS", "50.012.345-4", true},
        {"MS", "28.345.678-8", false},
        {"MS", "29.345.678-0", false}, // prefix (2x9 + 9x8 + ... + 8x2 = 221, remainder 1 -> 0)
        {"MS", "28.345.678", false},
        // MT: 11 digits, weights 3 2 9..2; shorter numbers are completed with zeros on the left.
        // 1x9 + 3x8 + 1x2 = 35, remainder 2 -> 9
        {"MT", "0013000001-9", true},
        {"MT", "13000001-9", true},
        {"MT", "0013000001-8", false},
        {"MT", "3000001-9", false},      // 8 digits
        {"MT", "00013000001-9", false}, // 12 digits
        // PA: "15", weights 9..2. 1x9 + 5x8 + 9x7 + 9x6 + 9x5 + 9x4 + 9x3 + 9x2 = 292,
        // remainder 6 -> 5
        {"PA", "15-999999-5", true},
        {"PA", "15-999999-4", false},
        {"PA", "16-999999-8", false}, // prefix (1x9 + 6x8 + 9x27 = 300 -> 8)
        {"PA", "15-99999-5", false},
        // PB (a registration published in a state ruling): 1x9 + 6x8 + 1x7 + 3x6 + 6x4 + 3x3 = 115,
        // remainder 5 -> 6
        {"PB", "16.130.630-6", true},
        {"PB", "16.130.630-5", false},
        {"PB", "16.130.630", false},
        // PE (the state's published eFisco example 0321418-40): 9 digits, two digits.
        {"PE", "0321418-40", true},
        {"PE", "0321418-41", false},
        {"PE", "0321418-04", false},
        // The old CACEPE number, 14 digits, weights 5 4 3 2 1 9 8 7 6 5 4 3 2, 11 minus the
        // remainder, less 10 past 9: 1x5 + 8x4 + 1x3 + 1x9 + 4x2 = 57, remainder 2 -> 9
        {"PE", "18.1.001.0000004-9", true},
        {"PE", "18.1.001.0000004-8", false},
        // 1x5 + 8x4 + 1x3 + 1x9 + 1x3 + 7x2 = 66, remainder 0: 11 -> 1
        {"PE", "18.1.001.0000017-1", true},
        {"PE", "18.1.001.0000017-0", false},
        {"PE", "18.1.001.000004-9", false}, // 13 digits
        // PI: 9 digits, weights 9..2. 1x8 + 2x7 + 3x6 + 4x5 + 5x4 + 6x3 + 7x2 = 112, remainder 2 -> 9
        {"PI", "01234567-9", true},
        {"PI", "01234567-0", false},
        {"PI", "1234567-9", false},
        // PR (the state's published example 123.45678-50): 10 digits, two digits, weights 2..7.
        {"PR", "123.45678-50", true},
        {"PR", "123.45678-51", false},
        {"PR", "123.45678-5", false},
        // RJ: 8 digits, weights 2 7 6 5 4 3 2. 9x29 = 261, remainder 8 -> 3; 1x2 + 2x7 + 3x6 + 4x5
        // + 5x4 + 6x3 + 7x2 = 106, remainder 7 -> 4
        {"RJ", "99.999.99-3", true},
        {"RJ", "12.345.67-4", true},
        {"RJ", "12.345.67-5", false},
        {"RJ", "12.345.677-4", false},
        // RN: "20", 9 or 10 digits, (sum x 10) modulus 11, 10 -> 0. 2x9 + 4x6 + 4x3 = 54, 540 mod
        // 11 = 1; 2x10 + 4x6 + 4x3 = 56, 560 mod 11 = 10 -> 0
        {"RN", "20.040.040-1", true},
        {"RN", "20.0.040.040-0", true},
        {"RN", "20.040.040-2", false},
        {"RN", "20.0.040.040-1", false},
        {"RN", "21.040.040-4", false}, // prefix (2x9 + 1x8 + 4x6 + 4x3 = 62, 620 mod 11 = 4)
        {"RN", "20.040.04-1", false},
        // RO (the state's published examples, before and after August 2000).
        {"RO", "101.62521-3", true},
        {"RO", "0000000062521-3", true},
        {"RO", "101.62521-4", false},
        // 6x6 + 2x5 + 5x4 = 66, remainder 0: 11 -> 1
        {"RO", "101.62500-1", true},
        {"RO", "101.62500-0", false},
        {"RO", "0000000062521-4", false},
        {"RO", "000000062521-3", false}, // 13 digits
        // RR: "24", weights 1..8, modulus 9. 2x1 + 4x2 + 6x5 + 6x6 + 2x7 + 8x8 = 154, rem. 1
        {"RR", "24006628-1", true},
        {"RR", "24006628-2", false},
        {"RR", "25006628-3", false}, // prefix (2x1 + 5x2 + 6x5 + 6x6 + 2x7 + 8x8 = 156, mod 9 = 3)
        {"RR", "2400662-1", false},
        // RS: 10 digits, weights 2 9..2. 2x2 + 2x9 + 4x8 + 3x7 + 6x6 + 5x5 + 8x4 + 7x3 + 9x2 = 207,
        // remainder 9 -> 2
        {"RS", "224/3658792", true},
        {"RS", "224/3658793", false},
        {"RS", "224/365879", false},
        // SC: 9 digits, weights 9..2. 2x9 + 5x8 + 1x7 + 4x5 + 8x3 + 5x2 = 119, remainder 9 -> 2
        {"SC", "251.040.852", true},
        {"SC", "251.040.853", false},
        {"SC", "251.040.85", false},
        // SE: 9 digits, weights 9..2. 2x9 + 7x8 + 1x7 + 2x6 + 3x5 + 4x4 + 5x3 + 6x2 = 151,
        // remainder 8 -> 3
        {"SE", "27123456-3", true},
        {"SE", "27123456-4", false},
        {"SE", "2712345-3", false},
        // SP: 12 digits; the ninth: weights 1 3 4 5 6 7 8 10 over the first eight, the remainder
        // by 11, its units: 1x1 + 1x3 + 4x6 + 2x7 + 4x8 + 9x10 = 164, remainder 10 -> 0; the
        // twelfth: weights 3 2 10..2 over the first eleven: 125, remainder 4 -> 4
        {"SP", "110.042.490.114", true},
        {"SP", "110.042.491.114", false},
        {"SP", "110.042.490.115", false},
        {"SP", "110.042.490.11", false},
        // SP's rural producers: "P", 12 digits, the ninth checks the first eight:
        // 1x3 + 1x4 + 4x7 + 2x8 + 4x10 = 91, remainder 3 -> 3
        {"SP", "P-01100424.3/002", true},
        {"SP", "p-01100424.3/002", true},
        {"SP", "P-01100424.4/002", false},
        {"SP", "P-01100424.3/02", false},
        {"SP", "Q-01100424.3/002", false},
        // TO (the published example 29 01 022783 6): 11 digits, the third and fourth 01, 02, 03 or
        // 99 and out of the sum: 2x9 + 9x8 + 2x6 + 2x5 + 7x4 + 8x3 + 3x2 = 170, remainder 5 -> 6;
        // the 9-digit number is the same sum without the kind of business
        {"TO", "29.01.022783-6", true},
        {"TO", "29.99.022783-6", true},
        {"TO", "29.022.783-6", true},
        {"TO", "29.04.022783-6", false}, // kind of business
        {"TO", "29.01.022783-7", false},
        {"TO", "29.022.783-7", false},
        {"TO", "29.01.02278-6", false}, // 10 digits
    };
    for (const CasoIe &caso : casos) {
        SCOPED_TRACE(std::string(caso.uf) + " " + caso.ie);
        const QString uf = QString::fromLatin1(caso.uf);
        const QString esperado = caso.valido ? QString()
                                             : QStringLiteral("INSCRIÇÃO ESTADUAL INVÁLIDA PARA A UF %1!").arg(uf);
        EXPECT_EQ(validaDocumento(TipoDocumento::InscricaoEstadual, QString::fromUtf8(caso.ie), uf), esperado);
    }
}

TEST(ValidadorDocumento, NumerosDeZerosNaoSaoInscricao)
{
    // The plain rule gives 0 for a number of zeros: no state issues it.
    for (const char *uf : kUfs) {
        SCOPED_TRACE(uf);
        for (const char *zeros : {"000000000", "00000000", "0000000000000", "00000000000000", "000000000000"}) {
            EXPECT_FALSE(validaDocumento(TipoDocumento::InscricaoEstadual, QString::fromLatin1(zeros),
                                         QString::fromLatin1(uf))
                             .isEmpty());
        }
    }
}

TEST(ValidadorDocumento, VazioIsentoEUf)
{
    // Nothing typed, or only separators: valid for every kind.
    for (const QString &vazio : {QString(), QStringLiteral(""), QStringLiteral("   "), QStringLiteral("..-"),
                                 QStringLiteral("   .   .   -  "), QStringLiteral("  .   .   /    -  ")}) {
        SCOPED_TRACE(vazio.toStdString());
        EXPECT_EQ(validaDocumento(TipoDocumento::CPF, vazio), QString());
        EXPECT_EQ(validaDocumento(TipoDocumento::CNPJ, vazio), QString());
        EXPECT_EQ(validaDocumento(TipoDocumento::InscricaoEstadual, vazio, QStringLiteral("SP")), QString());
        EXPECT_EQ(validaDocumento(TipoDocumento::InscricaoEstadual, vazio, QStringLiteral("ZZ")), QString());
    }

    // "ISENTO" in every UF, however it is typed.
    for (const char *uf : kUfs) {
        SCOPED_TRACE(uf);
        for (const char *isento : {"ISENTO", "isento", " Isento "})
            EXPECT_EQ(validaDocumento(TipoDocumento::InscricaoEstadual, QString::fromLatin1(isento),
                                      QString::fromLatin1(uf)),
                      QString());
    }
    EXPECT_EQ(validaDocumento(TipoDocumento::InscricaoEstadual, QStringLiteral("ISENTA"), QStringLiteral("SP")),
              QStringLiteral("INSCRIÇÃO ESTADUAL INVÁLIDA PARA A UF SP!"));

    // The UF: upper-cased and trimmed; an unknown or missing one is named before the number.
    EXPECT_EQ(validaDocumento(TipoDocumento::InscricaoEstadual, QStringLiteral("110.042.490.114"),
                              QStringLiteral(" sp ")),
              QString());
    EXPECT_EQ(validaDocumento(TipoDocumento::InscricaoEstadual, QStringLiteral("110.042.490.115"),
                              QStringLiteral("sp")),
              QStringLiteral("INSCRIÇÃO ESTADUAL INVÁLIDA PARA A UF SP!"));
    for (const QString &uf : {QString(), QStringLiteral("XX"), QStringLiteral("EX"), QStringLiteral("S P"),
                              QStringLiteral("SPA")}) {
        SCOPED_TRACE(uf.toStdString());
        EXPECT_EQ(validaDocumento(TipoDocumento::InscricaoEstadual, QStringLiteral("110.042.490.114"), uf),
                  QStringLiteral("UF INVÁLIDA PARA INSCRIÇÃO ESTADUAL!"));
        EXPECT_EQ(validaDocumento(TipoDocumento::InscricaoEstadual, QStringLiteral("ISENTO"), uf),
                  QStringLiteral("UF INVÁLIDA PARA INSCRIÇÃO ESTADUAL!"));
    }
}
