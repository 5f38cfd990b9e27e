#include "nfe/ChaveAcesso.h"

#include "nfe/ErroNFe.h"

#include <QRandomGenerator>

namespace tavo::nfe {

namespace {

bool soDigitos(QStringView s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString campo(qint64 valor, int largura, const char *nome)
{
    const QString s = QString::number(valor).rightJustified(largura, QLatin1Char('0'));
    if (valor < 0 || s.size() > largura)
        throw ErroNFe(QStringLiteral("Valor inválido para %1 na chave de acesso: %2")
                          .arg(QLatin1String(nome)).arg(valor));
    return s;
}

} // namespace

int digitoChave(QStringView digitos)
{
    if (digitos.size() != 43 || !soDigitos(digitos))
        return -1;
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += (digitos[i].unicode() - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool chaveValida(QStringView chave)
{
    return chave.size() == 44 && soDigitos(chave)
        && digitoChave(chave.first(43)) == chave[43].unicode() - '0';
}

QString montaChave(const Identificacao &ide, const Emitente &emitente)
{
    if (!ide.dhEmi.isValid())
        throw ErroNFe(QStringLiteral("Data de emissão não informada para a chave de acesso."));
    QString documento = emitente.CNPJ.isEmpty() ? emitente.CPF : emitente.CNPJ;
    if (documento.isEmpty() || documento.size() > 14 || !soDigitos(documento))
        throw ErroNFe(QStringLiteral("CNPJ/CPF do emitente inválido para a chave de acesso: %1").arg(documento));
    if (ide.cNF.isEmpty() || ide.cNF.size() > 8 || !soDigitos(ide.cNF))
        throw ErroNFe(QStringLiteral("Código numérico (cNF) inválido: %1").arg(ide.cNF));
    const QString corpo = campo(ide.cUF, 2, "cUF") + ide.dhEmi.toString(QStringLiteral("yyMM"))
        + documento.rightJustified(14, QLatin1Char('0')) + campo(int(ide.mod), 2, "mod")
        + campo(ide.serie, 3, "serie") + campo(ide.nNF, 9, "nNF") + campo(int(ide.tpEmis), 1, "tpEmis")
        + ide.cNF.rightJustified(8, QLatin1Char('0'));
    return corpo + QString::number(digitoChave(corpo));
}

bool cnfAceito(const QString &cNF, int nNF)
{
    if (cNF.size() != 8 || !soDigitos(cNF))
        return false;
    if (cNF == QString::number(nNF).rightJustified(8, QLatin1Char('0')))
        return false;
    bool iguais = true, sobe = true, desce = true;
    for (int i = 1; i < 8; ++i) {
        const int a = cNF[i - 1].unicode() - '0';
        const int b = cNF[i].unicode() - '0';
        iguais = iguais && a == b;
        sobe = sobe && b == (a + 1) % 10;
        desce = desce && a == (b + 1) % 10;
    }
    return !iguais && !sobe && !desce;
}

QString sorteiaCNF(int nNF, const std::function<std::uint32_t()> &sorteio)
{
    for (;;) {
        const std::uint32_t n = sorteio ? sorteio() : QRandomGenerator::system()->generate();
        const QString cNF = QString::number(n % 100000000u).rightJustified(8, QLatin1Char('0'));
        if (cnfAceito(cNF, nNF))
            return cNF;
    }
}

void preencheChave(NotaFiscal &nota, const std::function<std::uint32_t()> &sorteio)
{
    if (nota.ide.cNF.isEmpty())
        nota.ide.cNF = sorteiaCNF(nota.ide.nNF, sorteio);
    nota.chave = montaChave(nota.ide, nota.emitente);
    nota.ide.cNF = nota.chave.mid(35, 8);
    nota.ide.cDV = nota.chave.back().unicode() - '0';
}

} // namespace tavo::nfe
