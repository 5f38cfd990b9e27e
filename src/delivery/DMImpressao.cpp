#include "DMImpressao.h"

#include "Dados.h"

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
    m_habilitado = t.tipo == QLatin1String("2");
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
    if (ImpressoraTerminal::Le().tipo != QLatin1String("2"))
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

void TDMImpressao::envia(const QByteArray &dados) const
{
    EnviaParaImpressora(m_porta, dados, m_baud);
}

} // namespace tavo
