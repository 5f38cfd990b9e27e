#include "boleto/ImpressaoBoleto.h"

#include "barras/Intercalado2de5.h"
#include "boleto/Extenso.h"
#include "report/Relatorio.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

namespace tavo::boleto {

namespace {

using report::Linha;

// The standard's narrow bar is 0,254 mm and the wide three times it, 13 mm tall: at 300 dpi a
// narrow module is 3 dots. The layout gives the image its size in millimetres' worth of
// layout pixels (96 dpi), so the PDF draws each image pixel on one dot.
constexpr int MargemModulos = 12;
constexpr qreal PxPorMm = 96.0 / 25.4;

QString imagemBarras(const QString &codigo, int *largura, int *altura)
{
    const int modulos = barras::modulosIntercalado2de5(codigo).size() + 2 * MargemModulos;
    *largura = qRound(modulos * 0.254 * PxPorMm);
    *altura = qRound(13 * PxPorMm);
    return report::enderecoImagem(barras::imagemIntercalado2de5(codigo, 3, 154, MargemModulos));
}

QString logoDoBanco(const QString &pasta, const QString &banco)
{
    if (pasta.trimmed().isEmpty())
        return {};
    for (const char *ext : {".png", ".jpg", ".bmp"}) {
        const QString arquivo = QDir(pasta).filePath(banco + QLatin1String(ext));
        QImage img;
        if (QFileInfo::exists(arquivo) && img.load(arquivo))
            return report::enderecoImagem(img.scaledToHeight(qMin(img.height(), 90), Qt::SmoothTransformation));
    }
    return {};
}

QString documentoFormatado(const QString &doc)
{
    QString d;
    for (const QChar c : doc)
        if (c.isLetterOrNumber())
            d += c.toUpper();
    if (d.size() == 11)
        return d.left(3) + QLatin1Char('.') + d.mid(3, 3) + QLatin1Char('.') + d.mid(6, 3) + QLatin1Char('-') + d.mid(9);
    if (d.size() == 14)
        return d.left(2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5, 3) + QLatin1Char('/')
               + d.mid(8, 4) + QLatin1Char('-') + d.mid(12);
    return doc.trimmed();
}

QString cepFormatado(const QString &cep)
{
    const QString d = QString(cep).remove(QRegularExpression(QStringLiteral("\\D")));
    return d.size() == 8 ? d.left(5) + QLatin1Char('-') + d.mid(5) : cep.trimmed();
}

QString juntos(const QStringList &partes, const QString &separador)
{
    QStringList cheias;
    for (const QString &p : partes)
        if (!p.trimmed().isEmpty())
            cheias << p.trimmed();
    return cheias.join(separador);
}

Linha linhaDoBoleto(const ConfiguracaoBoleto &config, const Boleto &b, const QString &logo)
{
    const Cedente &c = config.cedente;
    const Sacado &s = b.titulo.sacado;
    Linha l;
    int largura = 0, altura = 0;
    l[QStringLiteral("BARRAS_IMG")] = imagemBarras(b.codigoBarras, &largura, &altura);
    l[QStringLiteral("BARRAS_LARGURA")] = qint64(largura);
    l[QStringLiteral("BARRAS_ALTURA")] = qint64(altura);
    l[QStringLiteral("LOGO")] = logo;
    l[QStringLiteral("BANCO")] = b.nomeBanco;
    l[QStringLiteral("BANCO_CODIGO")] = b.bancoComDigito;
    l[QStringLiteral("LINHA_DIGITAVEL")] = b.linhaDigitavel;
    l[QStringLiteral("CODIGO_BARRAS")] = b.codigoBarras;
    l[QStringLiteral("LOCAL_PAGAMENTO")] = config.localPagamento.trimmed();
    l[QStringLiteral("VENCIMENTO")] = b.titulo.vencimento;
    l[QStringLiteral("CEDENTE")] = c.nome.trimmed();
    l[QStringLiteral("CEDENTE_DOC")] = documentoFormatado(c.documento);
    l[QStringLiteral("CEDENTE_ENDERECO")] =
        juntos({c.logradouro, c.complemento, c.bairro, juntos({c.cidade, c.uf}, QStringLiteral("/")), cepFormatado(c.cep)},
               QStringLiteral(" - "));
    l[QStringLiteral("AGENCIA_CODIGO")] = b.agenciaCodigo;
    l[QStringLiteral("DATA_DOCUMENTO")] = b.titulo.emissao;
    l[QStringLiteral("NUMERO_DOCUMENTO")] = b.titulo.numeroDocumento;
    l[QStringLiteral("NOSSO_NUMERO")] = b.nossoNumero;
    l[QStringLiteral("CARTEIRA")] = b.carteira;
    l[QStringLiteral("ESPECIE_DOC")] = config.especieDocumento.trimmed();
    l[QStringLiteral("ACEITE")] = config.aceite.trimmed();
    l[QStringLiteral("VALOR")] = b.titulo.valor;
    l[QStringLiteral("VALOR_EXTENSO")] = extenso(b.titulo.valor);
    l[QStringLiteral("INSTRUCAO1")] = config.instrucao1.trimmed();
    l[QStringLiteral("INSTRUCAO2")] = config.instrucao2.trimmed();
    l[QStringLiteral("SACADO")] = s.nome.trimmed();
    l[QStringLiteral("SACADO_DOC")] = documentoFormatado(s.documento);
    l[QStringLiteral("SACADO_ENDERECO")] = juntos({s.logradouro, s.bairro}, QStringLiteral(" - "));
    l[QStringLiteral("SACADO_CIDADE")] =
        juntos({cepFormatado(s.cep), juntos({s.cidade, s.uf}, QStringLiteral("/"))}, QStringLiteral(" - "));
    return l;
}

} // namespace

ImpressaoBoleto::ImpressaoBoleto(const QString &pastaPrograma) : m_pasta(pastaPrograma) {}

template <typename Saida>
bool ImpressaoBoleto::gera(const ConfiguracaoBoleto &configuracao, const QList<Boleto> &boletos, Saida saida)
{
    m_erro.clear();
    if (boletos.isEmpty()) {
        m_erro = QStringLiteral("Nenhum boleto para imprimir.");
        return false;
    }
    report::Relatorio relatorio(m_pasta, layout());
    QList<Linha> linhas;
    for (int i = 0; i < boletos.size(); ++i) {
        Linha l = linhaDoBoleto(configuracao, boletos.at(i), logoDoBanco(configuracao.pastaLogos, boletos.at(i).banco));
        // Each slip on a page of its own.
        l[QStringLiteral("NOVA_PAGINA")] = i > 0 ? QStringLiteral("sim") : QString();
        linhas << l;
    }
    relatorio.dados().conjunto(QStringLiteral("BOLETOS"), linhas);
    if (saida(relatorio))
        return true;
    m_erro = relatorio.erro();
    return false;
}

bool ImpressaoBoleto::exportaPdf(const ConfiguracaoBoleto &configuracao, const QList<Boleto> &boletos,
                                 const QString &arquivo)
{
    return gera(configuracao, boletos, [&](report::Relatorio &r) { return r.exportaPdf(arquivo); });
}

bool ImpressaoBoleto::imprime(const ConfiguracaoBoleto &configuracao, const QList<Boleto> &boletos,
                              const QString &impressora)
{
    return gera(configuracao, boletos, [&](report::Relatorio &r) { return r.imprime(impressora); });
}

bool ImpressaoBoleto::imprime(const ConfiguracaoBoleto &configuracao, const QList<Boleto> &boletos,
                              report::SinkImpressao &sink)
{
    return gera(configuracao, boletos, [&](report::Relatorio &r) { return r.imprime(sink); });
}

} // namespace tavo::boleto
