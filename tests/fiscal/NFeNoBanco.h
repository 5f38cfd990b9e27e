#pragma once

#include "ErroDe.h"

// The fiscal module on a real database: the company (EMPRESA 1), its config row, its fiscal
// settings row and this computer's terminal row, the scripted engine and a printout that
// records what it is asked.

#include "DmNFe.h"
#include "ModuloTest.h"
#include "nfe/FakeNfeEngine.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <functional>

namespace tavo::test {

// What the module asked of the printout, with the settings it gave.
struct PedidoImpressao
{
    QString operacao;  // "imprime", "salvaPdf", "imprimeEvento"
    QByteArray xml;
    AjustesImpresso ajustes;
};

class FakeImpressaoFiscal : public ImpressaoFiscal
{
public:
    explicit FakeImpressaoFiscal(QList<PedidoImpressao> &pedidos, QString pastaPadrao)
        : m_pedidos(pedidos), m_pastaPadrao(std::move(pastaPadrao)) {}

    void imprime(const QByteArray &xml, const AjustesImpresso &a) override { m_pedidos << PedidoImpressao{"imprime", xml, a}; }
    void imprimeEvento(const QByteArray &xml, const AjustesImpresso &a) override
    {
        m_pedidos << PedidoImpressao{"imprimeEvento", xml, a};
    }
    QString salvaPdf(const QByteArray &xml, const AjustesImpresso &a) override
    {
        m_pedidos << PedidoImpressao{"salvaPdf", xml, a};
        const QString pasta = a.pastaPdf.isEmpty() ? m_pastaPadrao : a.pastaPdf;
        QDir().mkpath(pasta);
        const QString arquivo = QDir(pasta).filePath(QStringLiteral("danfe.pdf"));
        QFile f(arquivo);
        if (f.open(QIODevice::WriteOnly))
            f.write("%PDF-1.4 danfe de teste\n");
        return arquivo;
    }

private:
    QList<PedidoImpressao> &m_pedidos;
    QString m_pastaPadrao;
};

// A stored NFC-e (an nfeProc) of issuer `emitente` (14 places), number 42.
inline QString xmlNota(const QString &emitente = QStringLiteral("11222333000181"), const QString &modelo = "65")
{
    const QString chave = QStringLiteral("352612") + emitente + modelo + QStringLiteral("0010000000421000000420");
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe>"
                          "<infNFe Id=\"NFe%1\" versao=\"4.00\"><ide><cUF>35</cUF><mod>%2</mod><nNF>42</nNF></ide>"
                          "</infNFe></NFe><protNFe versao=\"4.00\"><infProt><chNFe>%1</chNFe>"
                          "<nProt>135260000000001</nProt><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
                          "</infProt></protNFe></nfeProc>")
        .arg(chave.left(44), modelo);
}

inline QString chaveDe(const QString &xml)
{
    const int i = xml.indexOf(QStringLiteral("Id=\"NFe")) + 7;
    return xml.mid(i, 44);
}

class NFeNoBanco : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        dados->nometerminal = QStringLiteral("CAIXA01");
        sql(QStringLiteral("insert into EMPRESA (CODIGO, CNPJ, TIPO, EMAIL) "
                           "values (1, '11.222.333/0001-81', 'JURÍDICA', 'Fiscal@Loja.com.br')"));
        sql(QStringLiteral("insert into CONFIG (EMPRESA, FONE1, FONE2, SITE) "
                           "values ('Tavo Delivery', '(11) 4000-1000', '(11) 99999-0000', 'www.tavo.com.br')"));
        sql(QStringLiteral("insert into VENDAS_PARAMETROS (EMPRESA, UF, AMBIENTE, PATHPDF, PATHPDF_NFE, LOGOMARCA, "
                           "IDTOKEN, TOKEN, VERSAOQRCODE) values (1, 'SP', 1, '%1/pdf-nfce', '%1/pdf-nfe', "
                           "'/logos/loja.png', '000001', 'CSC-SECRETO', 2)")
                .arg(pasta.path()));
        terminal(QStringLiteral("'2'"));
        auto motor = std::make_unique<nfe::FakeNfeEngine>();
        engine = motor.get();
        dm.setMotor(std::move(motor));
        dm.setImpressao(std::make_unique<FakeImpressaoFiscal>(pedidos, pasta.filePath(QStringLiteral("pdf"))));
    }

    // This computer's row: TIPOIMPRESSORA and the other columns as SQL literals.
    void terminal(const QString &tipo, const QString &colunas = {}, const QString &valores = {})
    {
        sql(QStringLiteral("delete from VENDAS_TERMINAIS"));
        sql(QStringLiteral("insert into VENDAS_TERMINAIS (NOME, TIPOIMPRESSORA, MODELO, PORTA%1) "
                           "values ('CAIXA01', %2, 'EPSON', '%3'%4)")
                .arg(colunas.isEmpty() ? QString() : QStringLiteral(", ") + colunas, tipo,
                     pasta.filePath(QStringLiteral("impressora.prn")),
                     valores.isEmpty() ? QString() : QStringLiteral(", ") + valores));
    }

    // One column of the fiscal settings row, as an SQL literal.
    void parametro(const QString &coluna, const QString &valor)
    {
        sql(QStringLiteral("update VENDAS_PARAMETROS set %1 = %2").arg(coluna, valor));
    }

    nfe::RetornoServico resposta(int cStat, const QString &motivo = QStringLiteral("motivo da SEFAZ"))
    {
        nfe::RetornoServico r;
        r.cStat = cStat;
        r.xMotivo = motivo;
        return r;
    }

    TdmNFe dm;
    nfe::FakeNfeEngine *engine = nullptr;
    QList<PedidoImpressao> pedidos;
};

} // namespace tavo::test
