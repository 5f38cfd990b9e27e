#include "danfe/CartaCorrecao.h"

#include "danfe/ArvoreXml.h"
#include "danfe/Danfe.h"

namespace tavo::danfe {

namespace {

constexpr char TipoCartaCorrecao[] = "110110";

const QString &doc()
{
    static const QString texto = QStringLiteral("do evento");
    return texto;
}

QDateTime momento(const QString &texto)
{
    return QDateTime::fromString(texto, Qt::ISODate);
}

// The signed event's infEvento (under evento, not retEvento's).
const NoXml *infEventoAssinado(const NoXml &arvore)
{
    const NoXml *evento = arvore.procura(u"evento");
    return evento ? evento->filho(u"infEvento") : nullptr;
}

void retornos(const NoXml &no, QList<const NoXml *> &achados)
{
    for (const auto &f : no.filhos) {
        if (f->nome == QLatin1String("retEvento")) {
            if (const NoXml *inf = f->filho(u"infEvento"))
                achados << inf;
        } else {
            retornos(*f, achados);
        }
    }
}

CartaCorrecaoLida leEvento(const NoXml *inf)
{
    if (!inf)
        throw ErroDanfe(QStringLiteral("O XML não traz um evento de NF-e (falta o grupo evento/infEvento)."));
    const QString tipo = inf->em(QStringLiteral("tpEvento"));
    const QString descricao = inf->em(QStringLiteral("detEvento/descEvento"));
    if (tipo != QLatin1String(TipoCartaCorrecao))
        throw ErroDanfe(QStringLiteral("O evento %1 (%2) não é uma carta de correção.").arg(tipo, descricao));
    CartaCorrecaoLida c;
    c.chave = inf->em(QStringLiteral("chNFe"));
    c.documento = inf->em(QStringLiteral("CNPJ"));
    if (c.documento.isEmpty())
        c.documento = inf->em(QStringLiteral("CPF"));
    c.orgao = inf->em(QStringLiteral("cOrgao"));
    c.homologacao = inf->em(QStringLiteral("tpAmb")) == QLatin1String("2");
    c.id = inf->atributos.value(QStringLiteral("Id")).toString();
    c.dhEvento = momento(inf->em(QStringLiteral("dhEvento")));
    c.sequencia = inf->em(QStringLiteral("nSeqEvento")).toInt();
    c.versao = inf->em(QStringLiteral("verEvento"));
    c.descricao = descricao;
    c.correcao = inf->em(QStringLiteral("detEvento/xCorrecao"));
    c.condicoes = inf->em(QStringLiteral("detEvento/xCondUso"));
    if (c.chave.size() != 44 || c.sequencia < 1 || c.correcao.isEmpty())
        throw ErroDanfe(QStringLiteral("A carta de correção está incompleta (chave, sequência ou texto da correção)."));
    return c;
}

// The registration of this event among the answers; the carta filled from it.
void registro(CartaCorrecaoLida &c, const QList<const NoXml *> &candidatos)
{
    for (const NoXml *r : candidatos) {
        if (r->em(QStringLiteral("chNFe")) != c.chave || r->em(QStringLiteral("tpEvento")) != QLatin1String(TipoCartaCorrecao)
            || r->em(QStringLiteral("nSeqEvento")).toInt() != c.sequencia)
            continue;
        c.cStat = r->em(QStringLiteral("cStat")).toInt();
        c.xMotivo = r->em(QStringLiteral("xMotivo"));
        c.protocolo = r->em(QStringLiteral("nProt"));
        c.dhRegistro = momento(r->em(QStringLiteral("dhRegEvento")));
        if ((c.cStat == 135 || c.cStat == 136) && !c.protocolo.isEmpty())
            return;
        throw ErroDanfe(QStringLiteral("A carta de correção sequência %1 não foi registrada: %2 - %3")
                            .arg(c.sequencia)
                            .arg(c.cStat)
                            .arg(c.xMotivo));
    }
    throw ErroDanfe(QStringLiteral("A carta de correção sequência %1 da chave %2 não traz o registro da SEFAZ "
                                   "(retEvento com o protocolo).")
                        .arg(c.sequencia)
                        .arg(c.chave));
}

} // namespace

CartaCorrecaoLida leCartaCorrecao(const QByteArray &xml)
{
    const auto arvore = leArvoreXml(xml, doc());
    CartaCorrecaoLida c = leEvento(infEventoAssinado(*arvore));
    QList<const NoXml *> candidatos;
    retornos(*arvore, candidatos);
    registro(c, candidatos);
    return c;
}

CartaCorrecaoLida leCartaCorrecao(const QByteArray &pedido, const QByteArray &retorno)
{
    const auto arvorePedido = leArvoreXml(pedido, doc());
    CartaCorrecaoLida c = leEvento(infEventoAssinado(*arvorePedido));
    const auto arvoreRetorno = leArvoreXml(retorno, QStringLiteral("da resposta da SEFAZ"));
    QList<const NoXml *> candidatos;
    retornos(*arvoreRetorno, candidatos);
    registro(c, candidatos);
    return c;
}

QString nomePdfCartaCorrecao(const CartaCorrecaoLida &carta)
{
    return QStringLiteral("%1-cce-%2.pdf").arg(carta.chave).arg(carta.sequencia);
}

} // namespace tavo::danfe
