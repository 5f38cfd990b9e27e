#include "ImpressoraTerminal.h"

#include "Dados.h"
#include "escpos/Transporte.h"

#include <QRegularExpression>

namespace tavo {

ImpressoraNaoConfigurada::ImpressoraNaoConfigurada()
    : ErroImpressora(QStringLiteral("IMPRESSORA NÃO CONFIGURADA NESTE TERMINAL.\n"
                                    "DEFINA-A NA RETAGUARDA, NO CADASTRO DO TERMINAL (VENDAS_TERMINAIS: "
                                    "TIPOIMPRESSORA 2, MODELO E PORTA)."))
{
}

namespace {

QString texto(db::Query &q, const char *coluna)
{
    db::Field *f = q.findField(QLatin1String(coluna));
    return f && !f->isNull() ? f->asString() : QString();
}

} // namespace

int NumeroOuPadrao(const QString &texto, int padrao)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : padrao;
}

double DecimalOuPadrao(const QString &texto, double padrao)
{
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? d : padrao;
}

ImpressoraTerminal ImpressoraTerminal::Le()
{
    ImpressoraTerminal t;
    if (!Dados || Dados->nometerminal.isEmpty())  // not connected yet: no computer name
        return t;
    db::Query q(Dados->Conexao);
    q.setSql(QStringLiteral("select * from VENDAS_TERMINAIS where NOME = :nome"));
    q.paramByName(QStringLiteral("nome")).setAsString(Dados->nometerminal);
    q.open();
    if (q.isEmpty())
        return t;
    t.existe = true;
    t.tipo = texto(q, "TIPOIMPRESSORA");
    t.modelo = texto(q, "MODELO");
    t.porta = texto(q, "PORTA");
    t.velocidade = texto(q, "VELOCIDADE");
    t.colunas = texto(q, "COLUNAS");
    t.linhas = texto(q, "LINHAS_ENTRE_CUPOM");
    t.espaco = texto(q, "ESPACO_ENTRE_LINHAS");
    t.l1 = texto(q, "L1");
    t.l2 = texto(q, "L2");
    t.l3 = texto(q, "L3");
    t.l4 = texto(q, "L4");
    t.pagina = texto(q, "PAGINA_CODIGO");
    t.largura = texto(q, "LARGURA_BOBINA");
    t.margemDireita = texto(q, "MARGEM_DIREITA");
    t.margemEsquerda = texto(q, "MARGEM_ESQUERDA");
    t.margemInferior = texto(q, "MARGEM_INFERIOR");
    t.margemSuperior = texto(q, "MARGEM_SUPERIOR");
    t.qrLateral = texto(q, "QRCODE_LATERAL");
    db::Field &vias = q.fieldByName(QStringLiteral("NVIAS"));
    if (!vias.isNull())
        t.nvias = qlonglong(vias.asInteger());
    q.close();
    return t;
}

escpos::Configuracao ImpressoraTerminal::Configuracao() const
{
    escpos::Configuracao c;
    c.protocolo = escpos::protocoloDoModelo(modelo);
    c.pagina = escpos::PaginaCodigo::Cp860;
    c.colunas = NumeroOuPadrao(colunas, 42);
    c.linhasEntreCupons = NumeroOuPadrao(linhas, 5);
    c.espacoEntreLinhas = NumeroOuPadrao(espaco, 0);
    c.logoChave1 = NumeroOuPadrao(l1, 32);
    c.logoChave2 = NumeroOuPadrao(l2, 32);
    c.logoEscalaX = NumeroOuPadrao(l3, 1);
    c.logoEscalaY = NumeroOuPadrao(l4, 1);
    return c;
}

int ImpressoraTerminal::Baud() const { return NumeroOuPadrao(velocidade, 0); }

int ImpressoraTerminal::EspacoEntreLinhas() const { return NumeroOuPadrao(espaco, 0); }

QString ImpressoraTerminal::PortaEscPos() const
{
    const QString p = porta.trimmed();
    static const QRegularExpression windows(QStringLiteral(R"(^(COM|LPT)([1-9]\d?):?$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = windows.match(p); m.hasMatch()) {
        const int n = m.captured(2).toInt() - 1;
        const bool serial = m.captured(1).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0;
        return (serial ? QStringLiteral("/dev/ttyS") : QStringLiteral("/dev/lp")) + QString::number(n);
    }
    static const QRegularExpression compartilhada(QStringLiteral(R"(^\\\\[^\\]+\\([^\\]+)$)"));
    if (const QRegularExpressionMatch m = compartilhada.match(p); m.hasMatch())
        return QStringLiteral("cups:") + m.captured(1);
    return p;
}

void EnviaParaImpressora(const QString &porta, const QByteArray &dados, int baud)
{
    const QString erro = escpos::enviaParaImpressora(porta, dados, baud);
    if (!erro.isEmpty())
        throw ErroImpressora(erro);
}

} // namespace tavo
