#include "danfe/FormatosDanfe.h"


namespace tavo::danfe {

namespace {

QString digitos(const QString &texto)
{
    QString d;
    for (QChar c : texto)
        if (c.isDigit())
            d += c;
    return d;
}

} // namespace

QString chaveEmGrupos(const QString &chave)
{
    QStringList grupos;
    for (qsizetype i = 0; i < chave.size(); i += 4)
        grupos << chave.mid(i, 4);
    return grupos.join(QLatin1Char(' '));
}

QString documentoFormatado(const QString &documento)
{
    const QString d = digitos(documento);
    if (d.size() == 14)
        return QStringLiteral("%1.%2.%3/%4-%5").arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
    if (d.size() == 11)
        return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
    return documento;
}

QString numeroNota(int nNF, bool comPontos)
{
    const QString n = QString::number(nNF).rightJustified(9, QLatin1Char('0'));
    return comPontos ? QStringLiteral("%1.%2.%3").arg(n.mid(0, 3), n.mid(3, 3), n.mid(6, 3)) : n;
}

QString descricaoPagamento(const QString &tPag, const QString &xPag)
{
    static const struct { const char *codigo; const char *texto; } kFormas[] = {
        {"01", "Dinheiro"},
        {"02", "Cheque"},
        {"03", "Cartão de Crédito"},
        {"04", "Cartão de Débito"},
        {"05", "Crédito Loja"},
        {"10", "Vale Alimentação"},
        {"11", "Vale Refeição"},
        {"12", "Vale Presente"},
        {"13", "Vale Combustível"},
        {"15", "Boleto Bancário"},
        {"16", "Depósito Bancário"},
        {"17", "PIX"},
        {"18", "Transferência bancária, Carteira Digital"},
        {"19", "Programa de fidelidade, Cashback, Crédito Virtual"},
        {"20", "PIX Estático"},
        {"21", "Crédito em Loja"},
        {"22", "Pagamento Eletrônico não Informado"},
        {"90", "Sem pagamento"},
    };
    for (const auto &f : kFormas)
        if (tPag == QLatin1String(f.codigo))
            return QString::fromUtf8(f.texto);
    return xPag.trimmed().isEmpty() ? QStringLiteral("Outros") : xPag.trimmed();
}

QString descricaoFrete(int modFrete)
{
    switch (modFrete) {
    case 0: return QStringLiteral("0 - Por conta do Remetente");
    case 1: return QStringLiteral("1 - Por conta do Destinatário");
    case 2: return QStringLiteral("2 - Por conta de Terceiros");
    case 3: return QStringLiteral("3 - Próprio por conta do Remetente");
    case 4: return QStringLiteral("4 - Próprio por conta do Destinatário");
    default: return QStringLiteral("9 - Sem Ocorrência de Transporte");
    }
}

QString enderecoEmLinha(const nfe::Endereco &e)
{
    QStringList partes;
    for (const QString &p : {e.xLgr, e.nro, e.xCpl, e.xBairro})
        if (!p.trimmed().isEmpty())
            partes << p.trimmed();
    return partes.join(QStringLiteral(", "));
}

QString quantidade(Currency valor)
{
    QString t = valor.format(Currency::Decimals);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char(',')))
        t.chop(1);
    return t;
}

QStringList quebraTexto(const QString &texto, int colunas)
{
    QStringList linhas;
    colunas = qMax(1, colunas);
    for (const QString &paragrafo : texto.split(QLatin1Char('\n'))) {
        QString linha;
        for (QString palavra : paragrafo.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            while (palavra.size() > colunas) {
                if (!linha.isEmpty())
                    linhas << linha;
                linhas << palavra.left(colunas);
                palavra = palavra.mid(colunas);
                linha.clear();
            }
            if (linha.isEmpty())
                linha = palavra;
            else if (linha.size() + 1 + palavra.size() <= colunas)
                linha += QLatin1Char(' ') + palavra;
            else {
                linhas << linha;
                linha = palavra;
            }
        }
        if (!linha.isEmpty())
            linhas << linha;
    }
    return linhas;
}

bool pendenteDeAutorizacao(const nfe::NotaLida &nota)
{
    return nota.nota.ide.tpEmis == nfe::TipoEmissao::ContingenciaOffline && nota.protocolo.isEmpty();
}

QString dataHora(const QDateTime &momento)
{
    return momento.isValid() ? momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

QString enderecoConsumidor(const nfe::NotaFiscal &nota)
{
    if (!nota.dest || !nota.dest->enderDest)
        return {};
    const nfe::Endereco &e = *nota.dest->enderDest;
    return enderecoEmLinha(e) + (e.xMun.isEmpty() ? QString() : QStringLiteral(", %1 - %2").arg(e.xMun, e.UF));
}

QString linhaTributos(Currency federal, Currency estadual, Currency municipal)
{
    return QStringLiteral("Federal %1 Estadual %2 Municipal %3")
        .arg(federal.formatMoney(), estadual.formatMoney(), municipal.formatMoney());
}

QString textoConsumidor(const nfe::NotaFiscal &nota)
{
    if (!nota.dest)
        return QString::fromUtf8(TextoSemConsumidor);
    const nfe::Destinatario &d = *nota.dest;
    QString texto;
    if (!d.CNPJ.isEmpty())
        texto = QStringLiteral("CONSUMIDOR - CNPJ ") + documentoFormatado(d.CNPJ);
    else if (!d.CPF.isEmpty())
        texto = QStringLiteral("CONSUMIDOR - CPF ") + documentoFormatado(d.CPF);
    else if (!d.idEstrangeiro.isEmpty())
        texto = QStringLiteral("CONSUMIDOR ESTRANGEIRO - ID ") + d.idEstrangeiro;
    else
        texto = QString::fromUtf8(TextoSemConsumidor);
    if (!d.xNome.trimmed().isEmpty())
        texto += QStringLiteral(" - ") + d.xNome.trimmed();
    return texto;
}

// A label on the left and its value on the right of one line.
QString colunas(const QString &rotulo, const QString &valor, int largura)
{
    const int espaco = qMax(1, largura - int(valor.size()));
    return rotulo.left(espaco - 1).leftJustified(espaco, QLatin1Char(' ')) + valor;
}

// Lines wrapped to the width, centred or not; a line held in <n>…</n> stays bold on every piece.
QString quebradas(const QStringList &linhas, int largura, bool centro)
{
    QString saida;
    for (const QString &linha : linhas) {
        const bool negrito = linha.startsWith(QStringLiteral("<n>")) && linha.endsWith(QStringLiteral("</n>"));
        const QString texto = negrito ? linha.mid(3, linha.size() - 7) : linha;
        for (QString pedaco : quebraTexto(texto, largura)) {
            if (negrito)
                pedaco = QStringLiteral("<n>%1</n>").arg(pedaco);
            saida += (centro ? QStringLiteral("<ce>%1</ce>").arg(pedaco) : pedaco) + QLatin1Char('\n');
        }
    }
    return saida;
}

QString centradas(const QStringList &linhas, int largura)
{
    return quebradas(linhas, largura, true);
}

} // namespace tavo::danfe
