#include "PassosNFCePrograma.h"

#include "DMSat.h"
#include "Dados.h"
#include "EstoqueFiscal.h"
#include "FormEstoqueFiscal.h"
#include "ModulosFiscais.h"
#include "MontagemNFCe.h"
#include "NumeracaoNFCe.h"
#include "SaidaNFCe.h"
#include "TransmissaoNFCe.h"

#include <QApplication>

namespace tavo {

namespace {

TransmissaoNFCe transmissao(ISaidaNFCe &saida)
{
    return TransmissaoNFCe(*Dados, dmNFe->Motor(), *DMEstoque, saida);
}

SaidaNFCeBobina saidaDoModulo()
{
    // The receipt prints through the module's reprint path, so the first printout and a
    // reprint are the same.
    return SaidaNFCeBobina(*dmNFe, [](const NFCeParaImprimir &n) {
        dmNFe->ImprimirNFe(QString::fromUtf8(n.xml), n.situacao, QStringLiteral("NFCe"), n.tribFed, n.tribMun,
                           n.tribEst);
    });
}

} // namespace

void TPassosNFCePrograma::configuraNFe(bool a4)
{
    if (a4)
        dmNFe->ImpressoraA4NFCe();
    else
        dmNFe->ImpressoraBobina(QStringLiteral("NFCe"));
    dmNFe->ConfiguraNFe(QStringLiteral("NFCe"));
}

void TPassosNFCePrograma::configuraSat()
{
    DMSat->ConfiguraSAT();
}

int TPassosNFCePrograma::verificaEstoqueFiscal(int venda)
{
    return TEstoqueFiscal(*Dados).VerificarEstoqueFiscal(venda);
}

void TPassosNFCePrograma::mostraEstoqueFiscal(int venda)
{
    MostrarEstoqueFiscal(*Dados, venda, QApplication::activeWindow());
}

int TPassosNFCePrograma::numeraNFCe(int venda)
{
    db::Connection &conn = Dados->Conexao;
    return NumerarNFCe(conn, TEntradaNumeracao::doTerminal(conn, venda, Dados->nometerminal)).codigo;
}

bool TPassosNFCePrograma::emiteNFCe(const TEmissaoPedida &emissao)
{
    TEntradaMontagem entrada;
    entrada.nfce = emissao.nfce;
    entrada.destinatario = emissao.destinatario;
    entrada.pagamento = emissao.pagamento;
    TNFCeMontada montada = MontarNFCe(Dados->Conexao, entrada);
    SaidaNFCeBobina saida = saidaDoModulo();
    return transmissao(saida).TransmitirNFCe(emissao.nfce, montada.nota).finalizou();
}

void TransmitirNFCePendentes()
{
    dmNFe->ConfiguraNFe(QStringLiteral("NFCe"));
    SaidaNFCeBobina saida = saidaDoModulo();
    transmissao(saida).TransmitirPendentesComAviso(int(dmNFe->codigoEmpresa()));
}

void TPassosNFCePrograma::imprimeNFe(const QString &xml, const QString &situacao, const QString &modelo,
                                     Currency federal, Currency municipal, Currency estadual)
{
    dmNFe->ImprimirNFe(xml, situacao, modelo, federal, municipal, estadual);
}

} // namespace tavo
