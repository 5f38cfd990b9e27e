#include "ConfigDelivery.h"

#include "Cores.h"
#include "ini/IniFile.h"

namespace tavo {

namespace {

const QString Secao = QStringLiteral("DELIVERY");

// The key's colour, or the default when the key is missing or its text is not a colour.
QColor leCor(const IniFile &ini, const char *chave, const QColor &padrao)
{
    const QString texto = ini.readString(Secao, QLatin1String(chave));
    return TextoParaCor(texto).value_or(padrao);
}

int leInteiro(const IniFile &ini, const char *chave, int padrao, int maximo)
{
    return ini.readInteger(Secao, QLatin1String(chave), padrao, 1, maximo);
}

} // namespace

TAparenciaCartao TAparenciaCartao::Le(const IniFile &ini)
{
    TAparenciaCartao a;
    a.fundo = leCor(ini, "FUNDO BACKGROUD", a.fundo);
    a.texto = leCor(ini, "TEXTO BACKGRAUD", a.texto);
    a.fundoTopo = leCor(ini, "FUNDO TOPO", a.fundoTopo);
    a.textoTopo = leCor(ini, "TEXTO TOPO", a.textoTopo);
    a.fundoBotoes = leCor(ini, "FUNDO BOTOES", a.fundoBotoes);
    a.imagensPretas = ini.readString(Secao, QStringLiteral("IMAGENS BOTOES")) == QLatin1String("Preta");
    return a;
}

QColor TAparenciaCartao::CorImagens() const
{
    return imagensPretas ? QColor(Qt::black) : QColor(Qt::white);
}

TConfigDelivery TConfigDelivery::Le(const IniFile &ini)
{
    TConfigDelivery c;
    c.painelEntrega = leInteiro(ini, "PAINEL ENTREGA", c.painelEntrega, PainelEntregaMaximo);
    c.itens = leInteiro(ini, "ITENS", c.itens, ItensMaximo);
    c.controlarVias = ini.readString(Secao, QStringLiteral("CONTROLAR VIAS"), c.controlarVias);
    c.aparencia = TAparenciaCartao::Le(ini);
    return c;
}

} // namespace tavo
