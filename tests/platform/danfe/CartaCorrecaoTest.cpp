// The correction letter: read from the event as the engine keeps it, refused when it is not a
// registered correction letter, and printed on A4 with the key's bar code that reads back.

#include "FixtureDanfe.h"
#include "LeitorCodigos.h"
#include "danfe/CartaCorrecao.h"
#include "danfe/FormatosDanfe.h"
#include "danfe/ImpressaoDanfe.h"
#include "nfe/CertificadoA1.h"
#include "nfe/MensagensSefaz.h"
#include "report/Relatorio.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using namespace tavo;
using namespace tavo::danfe;
using nfe::teste::executa;
using teste::Caso;

const QString Correcao = QStringLiteral("Onde se lê Rua das Flores 10, leia-se Rua das Flores 100, fundos.");

QString chaveNfe()
{
    static const QString chave = teste::notaLida(Caso::NfeNormalCnpj).nota.chave;
    return chave;
}

QString erroDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ErroDanfe &e) {
        return e.mensagem();
    }
    return QStringLiteral("<nada>");
}

TEST(CartaCorrecao, ReadsTheEventAndItsRegistrationAsTheEngineKeepsThem)
{
    const CartaCorrecaoLida c = leCartaCorrecao(teste::procCartaCorrecao(chaveNfe(), Correcao, 2));
    EXPECT_EQ(c.chave, chaveNfe());
    EXPECT_EQ(c.documento, chaveNfe().mid(6, 14));
    EXPECT_EQ(c.orgao, chaveNfe().left(2));
    EXPECT_TRUE(c.homologacao);
    EXPECT_EQ(c.id, "ID110110" + chaveNfe() + "02");
    EXPECT_EQ(c.dhEvento, QDateTime(QDate(2026, 12, 13), QTime(9, 30, 5), QTimeZone(-3 * 3600)));
    EXPECT_EQ(c.sequencia, 2);
    EXPECT_EQ(c.versao, "1.00");
    EXPECT_EQ(c.descricao, QStringLiteral("Carta de Correção"));
    EXPECT_EQ(c.correcao, Correcao);
    EXPECT_EQ(c.condicoes, QString::fromUtf8(nfe::CondicoesCartaCorrecao));
    EXPECT_EQ(c.cStat, 135);
    EXPECT_EQ(c.xMotivo, "Evento registrado e vinculado a NF-e");
    EXPECT_EQ(c.protocolo, "135260000000001");
    EXPECT_EQ(c.dhRegistro, QDateTime(QDate(2026, 12, 12), QTime(21, 0), QTimeZone(-3 * 3600)));
    EXPECT_EQ(nomePdfCartaCorrecao(c), chaveNfe() + "-cce-2.pdf");

    // The request and the answer apart read the same.
    const teste::PedidoERetorno apart = teste::eventoCartaCorrecao(chaveNfe(), Correcao, 2);
    const CartaCorrecaoLida d = leCartaCorrecao(apart.pedido, apart.retorno);
    EXPECT_EQ(d.id, c.id);
    EXPECT_EQ(d.correcao, c.correcao);
    EXPECT_EQ(d.protocolo, c.protocolo);
}

TEST(CartaCorrecao, WhatIsNotARegisteredCorrectionLetterIsRefused)
{
    nfe::Evento cancelamento;
    cancelamento.chave = chaveNfe();
    cancelamento.tipo = 110111;
    cancelamento.momento = QDateTime::currentDateTime();
    cancelamento.protocolo = QStringLiteral("135260001234567");
    cancelamento.texto = QStringLiteral("Pedido lançado em dobro");
    const QByteArray pedidoCancelamento = nfe::pedidoEvento(
        cancelamento, 1, nfe::CertificadoA1::carrega(nfe::teste::certificados().pfx, nfe::teste::SenhaPfx));
    const teste::PedidoERetorno carta = teste::eventoCartaCorrecao(chaveNfe(), Correcao, 3);
    const teste::PedidoERetorno outraSequencia = teste::eventoCartaCorrecao(chaveNfe(), Correcao, 4);

    const struct { const char *caso; std::function<void()> le; QString erro; } casos[] = {
        {"a cancellation", [&] { leCartaCorrecao(pedidoCancelamento); },
         QStringLiteral("O evento 110111 (Cancelamento) não é uma carta de correção.")},
        {"refused by the authority", [&] { leCartaCorrecao(teste::procCartaCorrecao(chaveNfe(), Correcao, 1, 573)); },
         QStringLiteral("A carta de correção sequência 1 não foi registrada: 573 - Rejeicao: Duplicidade de Evento")},
        {"no answer", [&] { leCartaCorrecao(carta.pedido); },
         QStringLiteral("A carta de correção sequência 3 da chave %1 não traz o registro da SEFAZ "
                        "(retEvento com o protocolo).").arg(chaveNfe())},
        {"another event's answer", [&] { leCartaCorrecao(carta.pedido, outraSequencia.retorno); },
         QStringLiteral("A carta de correção sequência 3 da chave %1 não traz o registro da SEFAZ "
                        "(retEvento com o protocolo).").arg(chaveNfe())},
        {"an NF-e", [&] { leCartaCorrecao("<NFe><infNFe Id=\"NFe1\"/></NFe>"); },
         QStringLiteral("O XML não traz um evento de NF-e (falta o grupo evento/infEvento).")},
        {"not XML", [&] { leCartaCorrecao("<procEventoNFe><evento>"); }, QStringLiteral("O XML do evento não pôde ser lido")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_TRUE(erroDe(c.le).startsWith(c.erro)) << erroDe(c.le).toStdString();
    }
}

TEST(CartaCorrecao, PrintsOnA4WithTheKeysBarCode)
{
    QTemporaryDir pasta;
    ImpressaoDanfe impressao;
    const CartaCorrecaoLida carta = leCartaCorrecao(teste::procCartaCorrecao(chaveNfe(), Correcao, 2));
    AjustesA4 a;
    a.pastaPdf = pasta.filePath("pdf");
    a.sistema = QStringLiteral("Tavo Delivery | (11) 4000-1234");
    a.emitente = QStringLiteral("PIZZARIA TESTE LTDA");
    const QString pdf = impressao.pdfCartaCorrecao(carta, a);
    EXPECT_EQ(pdf, QDir(a.pastaPdf).filePath(chaveNfe() + "-cce-2.pdf"));

    QByteArray saida;
    ASSERT_EQ(executa("pdftotext", {"-layout", pdf, "-"}, &saida, true), 0);
    const QString texto = QString::fromUtf8(saida).simplified();
    for (const QString &esperado :
         {QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA"), chaveEmGrupos(chaveNfe()), QStringLiteral("CC-e sequência 2"),
          QStringLiteral("135260000000001"), QStringLiteral("12/12/2026 21:00:00"), QStringLiteral("13/12/2026 09:30:05"),
          QStringLiteral("135 - Evento registrado e vinculado a NF-e"), QStringLiteral("leia-se Rua das Flores 100, fundos."),
          QStringLiteral("Convênio S/N, de 15 de dezembro de 1970"), documentoFormatado(chaveNfe().mid(6, 14)),
          QStringLiteral("000.000.088"), QString::fromUtf8(TextoHomologacao), QStringLiteral("Tavo Delivery"),
          QStringLiteral("PIZZARIA TESTE LTDA")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();

    const QString imagem = pasta.filePath("cce");
    ASSERT_EQ(executa("pdftoppm", {"-png", "-r", "200", "-singlefile", pdf, imagem}), 0);
    EXPECT_EQ(test::leCodigos(imagem + ".png"), chaveNfe());

    report::SinkImpressao sink;
    impressao.imprimeCartaCorrecao(carta, a, sink);
    ASSERT_EQ(sink.paginas.size(), 1);
    EXPECT_EQ(sink.tamanhoMm, QSizeF(210, 297));
    EXPECT_TRUE(sink.paginas.first().cabecalho.contains(chaveEmGrupos(chaveNfe())));

    try {
        a.impressora = QStringLiteral("Impressora Que Nao Existe");
        impressao.imprimeCartaCorrecao(carta, a);
        ADD_FAILURE() << "printed on a printer that does not exist";
    } catch (const ErroDanfe &e) {
        EXPECT_TRUE(e.mensagem().contains("Impressora Que Nao Existe")) << e.mensagem().toStdString();
    }
}

} // namespace
