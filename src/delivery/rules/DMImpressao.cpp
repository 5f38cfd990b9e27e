#include "DMImpressao.h"

#include "Dados.h"
#include "constantes/TipoImpressora.h"
#include "sys/ArquivoPrivado.h"
#include "sys/Clock.h"
#include "sys/Cp1252.h"

#include <QDir>

#include <QFileInfo>

namespace tavo {

TDMImpressao::TDMImpressao(QObject *parent) : TDataModule(QStringLiteral("DMImpressao"), parent) {}

namespace {

QString logomarca()
{
    if (!Dados)
        return {};
    db::Query q(Dados->Conexao);
    q.setSql(QStringLiteral("select LOGOMARCA from VENDAS_PARAMETROS where EMPRESA = 1"));
    q.open();
    const QString caminho = db::textOf(q, "LOGOMARCA");
    q.close();
    return caminho;
}

} // namespace

void TDMImpressao::ConfiguraImpressora(const QString &tipo)
{
    const ImpressoraTerminal t = ImpressoraTerminal::Le();
    m_habilitado = TipoImpressoraDe(t.tipo) == TipoImpressora::Bobina;
    if (!m_habilitado)
        return;

    m_config = t.Configuracao();
    m_porta = tipo.isEmpty() ? t.PortaEscPos() : tipo;
    m_baud = t.Baud();
    m_espacoEntreLinhas = t.EspacoEntreLinhas();
    m_ativa = true;
}

void TDMImpressao::ImprimeLogo()
{
    if (TipoImpressoraDe(ImpressoraTerminal::Le().tipo) != TipoImpressora::Bobina)
        return;
    const QString caminho = logomarca();
    if (caminho.isEmpty() || !QFileInfo(caminho).isFile())
        return;
    if (!m_ativa)
        throw ImpressoraNaoConfigurada();
    const escpos::EscPosWriter w(m_config);
    QString erro;
    const QByteArray imagem = w.imagemArquivo(caminho, &erro);
    if (!erro.isEmpty())
        throw ErroImpressora(erro);
    envia(w.inicio() + w.texto(QStringLiteral("</ce>")) + imagem);
}

void TDMImpressao::ImprimeTexto(const QString &linhas)
{
    if (!m_habilitado || !m_ativa)
        throw ImpressoraNaoConfigurada();
    const escpos::EscPosWriter w(m_config);
    const QByteArray corpo = w.texto(linhas);
    envia(CortaPapel ? w.inicio() + corpo + w.corte() : w.inicio() + w.corte() + corpo);
}

namespace {

const QString kTickets = QStringLiteral(
    "SELECT D.CODIGO, D.QTD, P.DESCRICAO, V.DATA_EMISSAO, E.NOME AS VENDEDOR, "
    "(SELECT FIRST 1 FANTASIA FROM EMPRESA ORDER BY CODIGO) AS FANTASIA FROM VENDAS_DETALHE D "
    "JOIN VENDAS_MASTER V ON V.CODIGO = D.FKVENDA LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO "
    "LEFT JOIN VENDEDORES E ON E.CODIGO = V.FK_VENDEDOR WHERE D.FKVENDA = :VENDA ORDER BY D.ITEM");

// The text centred in `largura` characters between asterisks.
QString entreAsteriscos(const QString &texto, int largura)
{
    const int sobra = std::max(0, largura - int(texto.size()));
    return QString(sobra / 2, QLatin1Char('*')) + texto + QString(sobra - sobra / 2, QLatin1Char('*'));
}

} // namespace

void TDMImpressao::Imprime_Ticket(int idVenda)
{
    if (!Dados)
        return;
    struct Ticket
    {
        QString texto;
        int vezes;
    };
    std::vector<Ticket> tickets;
    ConfiguraImpressora(QString());
    const int colunas = m_config.colunas > 0 ? m_config.colunas : 42;
    {
        db::Query q(Dados->Conexao);
        q.setSql(kTickets);
        q.paramByName(QStringLiteral("VENDA")).setAsInteger(idVenda);
        q.open();
        for (; !q.eof(); q.next()) {
            const QStringList linhas{
                QStringLiteral("<n>") + escpos::semTags(db::textOf(q, "FANTASIA")) + QStringLiteral("</n>"),
                QStringLiteral("</linha_simples>"),
                QStringLiteral("<n>")
                    + entreAsteriscos(QStringLiteral("TICKET No. %1").arg(q.fieldByName(QStringLiteral("CODIGO")).asInteger(), 4, 10, QLatin1Char('0')),
                                      colunas)
                    + QStringLiteral("</n>"),
                QStringLiteral("DATA:") + q.fieldByName(QStringLiteral("DATA_EMISSAO")).asDate().toString(QStringLiteral("dd/MM/yyyy")),
                QStringLiteral("Hora:") + Clock::time().toString(QStringLiteral("hh:mm:ss")),
                QStringLiteral("Vendedor:") + escpos::semTags(db::textOf(q, "VENDEDOR")),
                QStringLiteral("</linha_simples>"),
                QStringLiteral("<n>") + escpos::semTags(db::textOf(q, "DESCRICAO")) + QStringLiteral("</n>"),
                QStringLiteral("</linha_simples>"),
            };
            tickets.push_back({linhas.join(QLatin1Char('\n')),
                               int(q.fieldByName(QStringLiteral("QTD")).asCurrency().truncated())});
        }
        q.close();
    }
    const QString arquivo = QDir(Dados->programDir()).filePath(QStringLiteral("ticket.txt"));
    for (const Ticket &t : tickets)
        for (int i = 0; i < t.vezes; ++i) {
            const std::optional<QByteArray> bytes = cp1252::encode(t.texto + QStringLiteral("\n</corte>\n"));
            if (!bytes || !gravaArquivoPrivado(arquivo, *bytes))
                throw ErroImpressora(QStringLiteral("NÃO FOI POSSÍVEL GRAVAR O TICKET EM %1.").arg(arquivo));
            if (m_habilitado && m_ativa)
                ImprimeTexto(t.texto);  // the printer cuts after it
        }
}

void TDMImpressao::envia(const QByteArray &dados) const
{
    EnviaParaImpressora(m_porta, dados, m_baud);
}

} // namespace tavo
