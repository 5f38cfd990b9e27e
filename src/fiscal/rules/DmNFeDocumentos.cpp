// The operations of the fiscal module on documents already stored as XML: reprint, recovery,
// cancellation, correction letter, voiding, the taxpayer registry and e-mail.

#include "DmNFe.h"

#include "Dados.h"
#include "EmailFiscal.h"
#include "EmpresaFiscal.h"
#include "EstadoServico.h"
#include "constantes/SituacaoNFCe.h"
#include "constantes/SituacaoNFe.h"
#include "constantes/TipoImpressora.h"
#include "dfe/PastaArquivos.h"
#include "nfe/ErroNFe.h"
#include "nfe/LeitorNFe.h"
#include "nfe/XmlNFe.h"
#include "sys/ArquivoPrivado.h"
#include "sys/XmlDeFora.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

namespace tavo {

namespace {

// The platform's line break stands for the original's carriage return in the messages.
const QString kQuebra = QStringLiteral("\n");

bool eNFCe(const QString &tipo) { return tipo == QLatin1String("NFCe"); }

// The event was registered: 135, or 136 (registered, not linked yet) and 155 (cancelled past
// the deadline), which the authority also takes.
bool eventoRegistrado(const nfe::RetornoServico &r)
{
    return r.erroRede == nfe::ErroRede::Nenhum && (r.cStat == 135 || r.cStat == 136 || r.cStat == 155);
}

// The reason of an answer: the authority's, or the network's when none came.
QString motivoDe(const nfe::RetornoServico &r)
{
    return r.erroRede != nfe::ErroRede::Nenhum ? r.mensagemRede : r.xMotivo;
}

// "Erro:", a line break and the event answer's reason; the failure's own text follows when it
// is another (a certificate, the network, the database), so the real cause is not lost.
nfe::ErroNFe erroDoEvento(const QString &motivoEvento, const QString &falha)
{
    QString texto = QStringLiteral("Erro:") + kQuebra + motivoEvento;
    if (!falha.isEmpty() && falha != motivoEvento)
        texto += (motivoEvento.isEmpty() ? QString() : kQuebra) + falha;
    return nfe::ErroNFe(texto);
}

// What the registry answered of its first entry (infCad): state registration and regime.
std::optional<CadastroContribuinte> primeiroCadastro(const QByteArray &xml)
{
    if (xmlTemDoctype(xml))
        return std::nullopt;
    QXmlStreamReader r(xml);
    bool dentro = false;
    CadastroContribuinte c;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("infCad"))
                dentro = true;
            else if (dentro && r.name() == QLatin1String("IE"))
                c.ie = nfe::digitos(r.readElementText());
            else if (dentro && r.name() == QLatin1String("xRegApur"))
                c.regime = r.readElementText().trimmed().toUpper();
        } else if (dentro && r.isEndElement() && r.name() == QLatin1String("infCad")) {
            break;
        }
    }
    if (!dentro)
        return std::nullopt;
    c.regime = c.regime == QLatin1String("NORMAL") ? QStringLiteral("NORMAL") : QStringLiteral("SIMPLES");
    return c;
}

} // namespace

void TdmNFe::ImprimirNFe(const QString &XML, const QString &Situacao, const QString &Tipo, Currency TRIBF,
                         Currency TRIBM, Currency TRIBE)
{
    const QByteArray xml = XML.toUtf8();
    nfe::leXmlNFe(xml);  // refuses what is not an NF-e before anything is configured
    const bool a4 = TipoImpressoraDe(ImpressoraTerminal::Le().tipo.trimmed()) == TipoImpressora::A4;
    if (eNFCe(Tipo)) {
        if (a4)
            ImpressoraA4NFCe();
        else
            ImpressoraBobina(Tipo);
        ConfiguraNFe(QStringLiteral("NFCe"));
    } else {
        ImpressoraA4NFe();
    }
    // The stored state of either table: an invoice's digit or a receipt's letter.
    const std::optional<SituacaoNFe> nfe = SituacaoNFeDe(Situacao);
    const std::optional<SituacaoNFCe> nfce = SituacaoNFCeDe(Situacao);
    m_impresso.cancelada = nfe == SituacaoNFe::Cancelada || nfce == SituacaoNFCe::Cancelada;
    m_impresso.tributosFederais = TRIBF;
    m_impresso.tributosEstaduais = TRIBE;
    m_impresso.tributosMunicipais = TRIBM;
    m_impressao->imprime(xml, m_impresso);
    if ((nfe == SituacaoNFe::Autorizada || nfce == SituacaoNFCe::Autorizada) && a4)
        m_impressao->salvaPdf(xml, m_impresso);
}

bool TdmNFe::RecuperaNFe(int Codigo, const QString &XML, Currency TRIB_FED, Currency TRIB_EST, Currency TRIB_MUN,
                         const QString &Tipo)
{
    ConfiguraNFe(Tipo);
    ImpressoraA4NFe();
    const QByteArray xml = XML.toUtf8();
    const nfe::NotaLida lida = nfe::leXmlNFe(xml);
    const nfe::RetornoServico r = m_motor->consultar(lida.nota.chave);
    if (r.cStat != 100)
        throw nfe::ErroNFe(QStringLiteral("Status:") + kQuebra + QString::number(r.cStat) + QLatin1Char('-')
                           + motivoDe(r));
    const QByteArray assinado = r.xmlProcessado.isEmpty() ? xml : r.xmlProcessado;
    const QString protocolo = r.protocolo.isEmpty() ? lida.protocolo : r.protocolo;
    if (eNFCe(Tipo))
        atualizaNFCe(Codigo, lida.nota.chave, protocolo, QString::fromUtf8(assinado),
                     Texto(SituacaoNFCe::Autorizada));
    else
        atualizaNFe(Codigo, lida.nota.chave, protocolo, QString::fromUtf8(assinado),
                    Texto(SituacaoNFe::Autorizada));
    salvaXml(lida.nota.chave, assinado);
    m_impresso.tributosFederais = TRIB_FED;
    m_impresso.tributosEstaduais = TRIB_EST;
    m_impresso.tributosMunicipais = TRIB_MUN;
    m_impresso.pastaPdf = Dados->qryConfig.fieldByName(QStringLiteral("PATHPDF")).asString();
    m_impressao->salvaPdf(assinado, m_impresso);
    return true;
}

bool TdmNFe::CancelaNFe(const QString &XML, const QString &Justificativa, int Codigo, const QString &Tipo,
                        const QString &Situacao)
{
    try {
        ConfiguraNFe(Tipo);
    } catch (const std::exception &e) {
        throw erroDoEvento({}, QString::fromUtf8(e.what()));
    }
    if (Justificativa.length() < 15)
        throw nfe::ErroNFe(QStringLiteral("Justificativa de cancelamento deve ter mais de 15 caracteres!"));
    QString motivoEvento;
    try {
        const QByteArray xml = XML.toUtf8();
        const nfe::NotaLida lida = nfe::leXmlNFe(xml);
        const nfe::RetornoServico evento = m_motor->cancelar(lida.nota.chave, lida.protocolo, Justificativa, 1);
        motivoEvento = motivoDe(evento);
        if (!eventoRegistrado(evento))
            throw nfe::ErroNFe(motivoEvento);
        const nfe::RetornoServico consulta = m_motor->consultar(lida.nota.chave);
        if (consulta.cStat != 101)
            throw nfe::ErroNFe(QStringLiteral("A nota não consta como cancelada na SEFAZ: %1-%2")
                                   .arg(consulta.cStat)
                                   .arg(motivoDe(consulta)));
        const QByteArray assinado = consulta.xmlProcessado.isEmpty() ? xml : consulta.xmlProcessado;
        if (eNFCe(Tipo))
            atualizaNFCe(Codigo, lida.nota.chave, lida.protocolo, QString::fromUtf8(assinado), Situacao);
        else
            atualizaNFe(Codigo, lida.nota.chave, lida.protocolo, QString::fromUtf8(assinado), Situacao);
    } catch (const std::exception &e) {
        throw erroDoEvento(motivoEvento, QString::fromUtf8(e.what()));
    }
    return true;
}

bool TdmNFe::CartaCorrecao(const QString &Chave, const QString &CNPJ, int Sequencia, const QString &Texto,
                           const QString &Tipo)
{
    QString motivoEvento;
    try {
        ConfiguraNFe(Tipo);
        // The engine takes the author from the key; a CNPJ that is not the key's issuer would
        // be refused by the authority, so it is refused here first.
        const QString autor = CnpjDoAutor(CNPJ, CampoDaEmpresa("TIPO"));
        if (Chave.mid(6, 14) != autor)
            throw nfe::ErroNFe(QStringLiteral("O CNPJ %1 não é o do emitente da chave %2.").arg(autor, Chave));
        const nfe::RetornoServico evento = m_motor->cartaCorrecao(Chave, Texto, Sequencia);
        motivoEvento = motivoDe(evento);
        if (!eventoRegistrado(evento))
            throw nfe::ErroNFe(motivoEvento);
        AjustesImpresso impresso = m_impresso;
        impresso.emitente = CampoDaEmpresa("RAZAO");
        m_impressao->imprimeEvento(evento.xmlProcessado.isEmpty() ? evento.xmlRetorno : evento.xmlProcessado,
                                   impresso);
    } catch (const std::exception &e) {
        throw erroDoEvento(motivoEvento, QString::fromUtf8(e.what()));
    }
    return true;
}

bool TdmNFe::Inutilizar(const QString &Justificativa, const QString &CNPJ, const QString &Ano,
                        const QString &Modelo, const QString &Serie, int nInicial, int nFinal, const QString &Tipo)
{
    ConfiguraNFe(Tipo);
    if (Justificativa.length() < 15)
        throw nfe::ErroNFe(QStringLiteral("Justificativa de Inutilização deve ter mais de 15 caracteres!"));
    bool okAno = false, okModelo = false, okSerie = false;
    const int ano = Ano.trimmed().toInt(&okAno);
    const int modelo = Modelo.trimmed().toInt(&okModelo);
    const int serie = Serie.trimmed().toInt(&okSerie);
    if (!okAno || !okModelo || !okSerie)
        throw nfe::ErroNFe(QStringLiteral("Ano, modelo e série da inutilização devem ser números."));
    if (modelo != int(m_ajustes.motor.modelo)) {
        if (modelo != int(nfe::Modelo::NFe) && modelo != int(nfe::Modelo::NFCe))
            throw nfe::ErroNFe(QStringLiteral("Modelo %1 não é de NF-e (55) nem de NFC-e (65).").arg(modelo));
        m_ajustes.motor.modelo = nfe::Modelo(modelo);
        m_motor->configura(m_ajustes.motor);
    }
    const nfe::RetornoServico r =
        m_motor->inutilizar(nfe::digitos(CNPJ), ano, serie, nInicial, nFinal, Justificativa);
    if (r.erroRede != nfe::ErroRede::Nenhum)
        throw nfe::ErroNFe(r.mensagemRede);
    if (r.cStat == 102)
        return true;
    const bool recusada = r.cStat >= 200 || r.cStat < 100;
    if (!recusada)
        return false;
    if (r.cStat == 256 || r.cStat == 563)
        return true;
    throw nfe::ErroNFe(QString::number(r.cStat) + QLatin1Char('|') + r.xMotivo);
}

TdmNFe::RespostaCadastro TdmNFe::consultaCadastro(const QString &documento, const QString &uf)
{
    RespostaCadastro resposta;
    if (documento.trimmed().isEmpty() || uf.trimmed().isEmpty())
        return resposta;
    try {
        ConfiguraNFe(QStringLiteral("NFe"));
        // By its digits: a CPF written with its dots and dash is still a CPF.
        const nfe::RetornoServico r = m_motor->consultaCadastro(uf.trimmed().toUpper(), nfe::digitos(documento));
        resposta.motivo = motivoDe(r);
        if (r.erroRede == nfe::ErroRede::Nenhum && (r.cStat == 111 || r.cStat == 112))
            resposta.cadastro = primeiroCadastro(r.xmlRetorno);
    } catch (const std::exception &e) {
        registra(QStringLiteral("Consulta de cadastro não respondida: ") + QString::fromUtf8(e.what()));
        return RespostaCadastro();
    }
    return resposta;
}

QString TdmNFe::ConsultaIE(const QString &aDocumento, const QString &aUF)
{
    try {
        const RespostaCadastro r = consultaCadastro(aDocumento, aUF);
        db::Query &p = Dados->qryPessoas;
        if (r.cadastro && p.isEditing()) {
            p.fieldByName(QStringLiteral("REGIME_TRIBUTARIO")).setAsString(r.cadastro->regime);
            p.fieldByName(QStringLiteral("IE")).setAsString(r.cadastro->ie);
        }
        return r.motivo;
    } catch (const std::exception &) {
        return {};
    }
}

void TdmNFe::salvaXml(const QString &chave, const QByteArray &xml)
{
    const QString base = m_ajustes.pastaEnviadas;
    if (base.isEmpty())
        return;
    const QDate emissao(2000 + chave.mid(2, 2).toInt(), qBound(1, chave.mid(4, 2).toInt(), 12), 1);
    const QString pasta = dfe::pastaArquivos(base, chave.mid(6, 14), emissao);
    if (!gravaArquivoPrivado(QDir(pasta).filePath(chave + QStringLiteral("-nfe.xml")), xml))
        throw nfe::ErroNFe(QStringLiteral("Não foi possível gravar o XML em %1.").arg(pasta));
}

void TdmNFe::atualizaNFe(int codigo, const QString &chave, const QString &protocolo, const QString &xml,
                         const QString &situacao)
{
    gravaMestre(QStringLiteral("UPDATE NFE_MASTER SET CHAVE=:CHAVE, PROTOCOLO=:PROTOCOLO, XML=:XML, "
                               "SITUACAO=:SITUACAO, FLAG=:FLAG WHERE CODIGO=:CODIGO"),
                codigo, chave, protocolo, xml, situacao);
}

void TdmNFe::atualizaNFCe(int codigo, const QString &chave, const QString &protocolo, const QString &xml,
                          const QString &situacao)
{
    gravaMestre(QStringLiteral("UPDATE NFCE_MASTER SET CHAVE=:CHAVE, PROTOCOLO=:PROTOCOLO, XML=:XML, "
                               "SITUACAO=:SITUACAO, FLAG=:FLAG WHERE CODIGO=:CODIGO"),
                codigo, chave, protocolo, xml, situacao);
}

// One master row's update through Dados.qryExecute, committed at once.
void TdmNFe::gravaMestre(const QString &sql, int codigo, const QString &chave, const QString &protocolo,
                         const QString &xml, const QString &situacao)
{
    db::Query &q = Dados->qryExecute;
    q.close();
    q.setSql(sql);
    q.paramByName(QStringLiteral("CHAVE")).setAsString(chave);
    q.paramByName(QStringLiteral("PROTOCOLO")).setAsString(protocolo);
    q.paramByName(QStringLiteral("XML")).setAsString(xml);
    q.paramByName(QStringLiteral("SITUACAO")).setAsString(situacao);
    q.paramByName(QStringLiteral("FLAG")).setAsString(QStringLiteral("N"));
    q.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    q.execSql();
    Dados->Conexao.commit();
}

void TdmNFe::EnviarEmal(const QString &email, const QString &Numero, const QString &XML, const QString &Cliente)
{
    const QString emailEmpresa = CampoDaEmpresa("EMAIL");
    if (emailEmpresa.isEmpty())
        return;
    const QByteArray xml = XML.toUtf8();
    const nfe::NotaLida lida = nfe::leXmlNFe(xml);
    const mail::ConfiguracaoSmtp smtp = SmtpDaEmpresa();

    mail::Mensagem m;
    m.nomeRemetente = Cliente;
    m.remetente = smtp.usuario;
    m.destinatarios << (email.trimmed().isEmpty() ? emailEmpresa : email.trimmed()).toLower();
    m.assunto = QStringLiteral("NFE-") + Cliente;
    m.corpo = QStringLiteral("SEGUE EM ANEXO XML e DANFE NFE nº ") + Numero;
    m.confirmacaoLeitura = true;
    m.anexos << mail::Anexo{lida.nota.chave + QStringLiteral("-nfe.xml"), xml, QStringLiteral("application/xml")};
    ImpressoraA4NFe();
    m.anexos << mail::Anexo::deArquivo(m_impressao->salvaPdf(xml, m_impresso));

    EnviaEmail(smtp, m, m_criaMailer);
}

} // namespace tavo
