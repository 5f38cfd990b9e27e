// The CT-e and MDF-e engines' settings: the layout versions of the settings' codes, the status
// window's texts of each step, the status hook, the checks, and the day's folder.

#include "cte/CteEngineImpl.h"
#include "cte/MdfeEngineImpl.h"
#include "nfe/ErroNFe.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavo::cte;
using tavo::nfe::EstadoServico;

TEST(CteMdfe, VersoesDoAjuste)
{
    EXPECT_EQ(versaoCteDoAjuste(0), VersaoCTe::V200);
    EXPECT_EQ(versaoCteDoAjuste(1), VersaoCTe::V300);
    EXPECT_EQ(versaoCteDoAjuste(2), std::nullopt);
    EXPECT_EQ(versaoCteDoAjuste(-1), std::nullopt);
    EXPECT_EQ(versaoMdfeDoAjuste(0), VersaoMDFe::V100);
    EXPECT_EQ(versaoMdfeDoAjuste(1), VersaoMDFe::V300);
    EXPECT_EQ(versaoMdfeDoAjuste(2), std::nullopt);
    EXPECT_EQ(textoDaVersao(VersaoCTe::V200), QStringLiteral("2.00"));
    EXPECT_EQ(textoDaVersao(VersaoMDFe::V100), QStringLiteral("1.00"));
    EXPECT_EQ(textoDaVersao(VersaoMDFe::V300), QStringLiteral("3.00"));
}

TEST(CteMdfe, TextosDoEstado)
{
    const struct
    {
        EstadoServico estado;
        const char *cte;
        const char *mdfe;
    } casos[] = {
        {EstadoServico::Ocioso, "", ""},
        {EstadoServico::StatusServico, "Verificando Status do servico...", "Verificando Status do servico..."},
        {EstadoServico::Enviando, "Enviando dados do CTe...", "Enviando dados do MDFe..."},
        {EstadoServico::Recebendo, "Recebendo dados do CTe...", "Recebendo dados do MDFe..."},
        {EstadoServico::Consultando, "Consultando CTe...", "Consultando MDFe..."},
        {EstadoServico::Cancelando, "Enviando cancelamento de CTe...", ""},
        {EstadoServico::Inutilizando, "Enviando pedido de Inutilização...", ""},
        {EstadoServico::ConsultandoRecibo, "Consultando Recibo de Lote...", "Consultando Recibo de Lote..."},
        {EstadoServico::ConsultandoCadastro, "Consultando Cadastro...", ""},
        {EstadoServico::EnviandoEmail, "Enviando Email...", ""},
        {EstadoServico::CartaCorrecao, "", ""},
        {EstadoServico::Evento, "", "Enviando Evento de MDFe..."},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.cte);
        EXPECT_EQ(textoDoEstadoCTe(caso.estado), QString::fromUtf8(caso.cte));
        EXPECT_EQ(textoDoEstadoMDFe(caso.estado), QString::fromUtf8(caso.mdfe));
    }
}

TEST(CteMdfe, GanchoDeEstado)
{
    FakeCteEngine cte;
    FakeMdfeEngine mdfe;
    QStringList vistos;
    cte.aoMudarEstado([&](EstadoServico e) { vistos << textoDoEstadoCTe(e); });
    mdfe.aoMudarEstado([&](EstadoServico e) { vistos << textoDoEstadoMDFe(e); });
    cte.simulaEstado(EstadoServico::Enviando);
    mdfe.simulaEstado(EstadoServico::Evento);
    cte.simulaEstado(EstadoServico::Ocioso);
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("Enviando dados do CTe..."), QStringLiteral("Enviando Evento de MDFe..."),
                                   QString()}));
}

TEST(CteMdfe, ConfiguracoesVerificadas)
{
    QTemporaryDir pasta;
    const QString pfx = pasta.filePath(QStringLiteral("certificado.pfx"));
    {
        QFile f(pfx);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pfx");
    }
    const QString ausente = pasta.filePath(QStringLiteral("outro.pfx"));
    const struct
    {
        const char *uf;
        QString certificado;
        int tentativas;
        QString mensagem;
    } casos[] = {
        {"SP", pfx, 15, {}},
        {"", QString(), 15, {}},
        {" ce ", QString(), 0, {}},
        {"XX", pfx, 15, QStringLiteral("UF inválida: XX")},
        {"SP", ausente, 15, QStringLiteral("Certificado não encontrado: ") + ausente},
        {"SP", pfx, -1, QStringLiteral("Tentativas, espera e intervalo dos serviços não podem ser negativos.")},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.mensagem.toStdString());
        ConfiguracaoCTe c;
        c.uf = QString::fromLatin1(caso.uf);
        c.certificado = caso.certificado;
        c.tentativas = caso.tentativas;
        ConfiguracaoMDFe m;
        m.uf = c.uf;
        m.certificado = c.certificado;
        m.tentativas = c.tentativas;
        const auto mensagem = [](auto &motor, const auto &config) {
            try {
                motor.configura(config);
            } catch (const tavo::nfe::ErroNFe &e) {
                return e.mensagem();
            }
            return QString();
        };
        CteEngineImpl motorCte;
        MdfeEngineImpl motorMdfe;
        FakeCteEngine fakeCte;
        FakeMdfeEngine fakeMdfe;
        EXPECT_EQ(mensagem(motorCte, c), caso.mensagem);
        EXPECT_EQ(mensagem(motorMdfe, m), caso.mensagem);
        EXPECT_EQ(mensagem(fakeCte, c), caso.mensagem);
        EXPECT_EQ(mensagem(fakeMdfe, m), caso.mensagem);
        EXPECT_EQ(fakeCte.configuracoes.size(), 1);
        EXPECT_EQ(fakeMdfe.configuracoes.size(), 1);
        // A refused configuration leaves the one before.
        EXPECT_EQ(motorCte.configuracao().uf, caso.mensagem.isEmpty() ? c.uf : QString());
    }
}

TEST(CteMdfe, PastaDoDia)
{
    const QDate dia(2026, 12, 12);
    const QString cnpj = QStringLiteral("11.222.333/0001-81");
    const struct
    {
        bool porCnpj;
        bool porMes;
        const char *pasta;
    } casos[] = {
        {true, true, "/dados/CTe/11222333000181/202612"},
        {true, false, "/dados/CTe/11222333000181"},
        {false, true, "/dados/CTe/202612"},
        {false, false, "/dados/CTe"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.pasta);
        ConfiguracaoCTe c;
        c.pastaEnviadas = QStringLiteral("/dados/CTe/");
        c.separacao = {caso.porCnpj, caso.porMes};
        CteEngineImpl cte;
        cte.configura(c);
        EXPECT_EQ(cte.pastaDoDia(cnpj, dia), QString::fromLatin1(caso.pasta));
        ConfiguracaoMDFe m;
        m.pastaMdfe = QStringLiteral("/dados/CTe");
        m.separacao = c.separacao;
        MdfeEngineImpl mdfe;
        mdfe.configura(m);
        EXPECT_EQ(mdfe.pastaDoDia(cnpj, dia), QString::fromLatin1(caso.pasta));
    }
    // An alphanumeric CNPJ keeps its letters, in upper case.
    CteEngineImpl cte;
    ConfiguracaoCTe c;
    c.pastaEnviadas = QStringLiteral("/dados");
    cte.configura(c);
    EXPECT_EQ(cte.pastaDoDia(QStringLiteral("12.abc.345/01de-35"), dia), QStringLiteral("/dados/12ABC34501DE35/202612"));
}
