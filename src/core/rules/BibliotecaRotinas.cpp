// The library's routines that need no window; the grid sizing and the key-press masks are
// Biblioteca.cpp's.

#include "BibliotecaRotinas.h"

#include "Dados.h"
#include "Mascaras.h"
#include "dialog/DialogSeam.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>

namespace tavo::TBiblioteca {

QString Converte_Numero(const QString &S)
{
    return ExtrairDigitos(S);
}

QString Pegar_Numero(const QString &S)
{
    return ExtrairDigitos(S);
}

QString fDia_Semana(const QDate &Data)
{
    static const char *const nomes[] = {"Segunda feira", "Terça feira", "Quarta feira",
                                        "Quinta feira", "Sexta feira", "Sábado", "Domingo"};
    if (!Data.isValid())
        return {};
    return QString::fromUtf8(nomes[Data.dayOfWeek() - 1]);
}

QString Mes_Extenso(int Numero)
{
    static const char *const nomes[] = {"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL",
                                        "MAIO", "JUNHO", "JULHO", "AGOSTO",
                                        "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
    if (Numero < 1 || Numero > 12)
        return {};
    return QString::fromUtf8(nomes[Numero - 1]);
}

QString fGerar_EAN13(const QString &lCodigo_Barras)
{
    const QString doze = lCodigo_Barras.left(12);
    if (doze.size() < 12 || ExtrairDigitos(doze) != doze)
        return {};
    int soma = 0;
    for (int i = 0; i < 12; ++i)
        soma += doze[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    return QString::number((10 - soma % 10) % 10);
}

QString fGerar_Sha(const QString &Str)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(Str.toUtf8(), QCryptographicHash::Sha1).toHex());
}

bool fValidar_Cpf(const QString &num)
{
    if (num.size() != 11 || ExtrairDigitos(num) != num)
        return false;
    auto digitoVerificador = [&num](int pesoInicial, int extra) {
        int soma = extra;
        for (int i = 0; i < 9; ++i)
            soma += num[i].digitValue() * (pesoInicial - i);
        const int c = 11 - soma % 11;
        return c >= 10 ? 0 : c;
    };
    const int c1 = digitoVerificador(10, 0);
    const int c2 = digitoVerificador(11, 2 * c1);
    return num.mid(9, 2) == QString::number(c1) + QString::number(c2);
}

QString fSelectADirectory(const QString &Title)
{
    const QString pasta = ui::dialogs().directory(nullptr, Title, QString());
    if (pasta.trimmed().isEmpty())
        return {};
    return pasta.endsWith(QLatin1Char('/')) ? pasta : pasta + QLatin1Char('/');
}

QString fVersao_App()
{
    return TDados::GetBuildInfo(QCoreApplication::applicationFilePath());
}

} // namespace tavo::TBiblioteca
