#include "DmNFe.h"

#include "ImpressaoDanfeFiscal.h"

#include "Dados.h"
#include "EmpresaFiscal.h"
#include "EstadoServico.h"
#include "Log.h"
#include "constantes/TipoPessoa.h"
#include "nfe/ErroNFe.h"
#include "nfe/NfeEngineImpl.h"
#include "nfe/XmlNFe.h"

namespace tavo {

namespace {

QString texto(db::Query &q, const char *coluna)
{
    db::Field *f = q.findField(QLatin1String(coluna));
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

double decimalOu(const QString &texto, double padrao)
{
    bool ok = false;
    const double d = texto.trimmed().toDouble(&ok);
    return ok ? d : padrao;
}

} // namespace

void TdmNFe::registra(const QString &linha)
{
    RegistraNoLog(linha);
}

// The registry consult of the customer record over the module's.
class TdmNFe::Consulta : public IConsultaCadastro
{
public:
    explicit Consulta(TdmNFe &modulo) : m_modulo(modulo) {}
    std::optional<CadastroContribuinte> ConsultaIE(const QString &documento, const QString &uf) override;

private:
    TdmNFe &m_modulo;
};

TdmNFe::TdmNFe(QObject *parent)
    : TDataModule(QStringLiteral("dmNFe"), parent),
      m_impressao(std::make_unique<ImpressaoDanfeFiscal>()),
      m_consulta(std::make_unique<Consulta>(*this)),
      m_criaMailer(MailerDoPrograma())
{
    setMotor(std::make_unique<nfe::NfeEngineImpl>());
}

TdmNFe::~TdmNFe()
{
    if (&tavo::consultaCadastro() == m_consulta.get())  // installed at start-up: not past its life
        setConsultaCadastro(nullptr);
}

void TdmNFe::setMotor(std::unique_ptr<nfe::NfeEngine> motor)
{
    m_motor = std::move(motor);
    m_motor->aoMudarEstado([](EstadoServico e) { AvisaEstadoServico(e); });
}

void TdmNFe::setImpressao(std::unique_ptr<ImpressaoFiscal> impressao)
{
    m_impressao = std::move(impressao);
}

qint64 TdmNFe::codigoEmpresa() const
{
    return CodigoDaEmpresa();
}

bool TdmNFe::abreConfig()
{
    return AbreAjustesDaEmpresa();
}

void TdmNFe::ConfiguraNFe(const QString &Tipo)
{
    if (!abreConfig())
        throw nfe::ErroNFe(SemAjustesFiscais());
    AjustesNFe ajustes = LeAjustesNFe(Dados->qryConfig, Tipo);
    ajustes.motor.cadeiaCertificados = CadeiaCertificadosSefaz(Dados->configPath());
    m_motor->configura(ajustes.motor);
    m_ajustes = std::move(ajustes);
    avisaBibliotecas();
}

// The original chose among Windows libraries by these ordinals; here one stack serves them all.
// Said once a run, so the support knows the stored choice was seen and not followed.
void TdmNFe::avisaBibliotecas() const
{
    static bool avisado = false;
    if (avisado)
        return;
    avisado = true;
    registra(QStringLiteral("NF-e: bibliotecas dos parâmetros (TIPO_EMISSAO %1, CRYPTLIB %2, HTTPLIB %3, "
                            "XMLSIGN %4, SSL_TIPO %5) atendidas por OpenSSL, xmlsec e libcurl.")
                 .arg(m_ajustes.bibliotecaAssinatura)
                 .arg(m_ajustes.bibliotecaCriptografia)
                 .arg(m_ajustes.bibliotecaHttp)
                 .arg(m_ajustes.bibliotecaXml)
                 .arg(m_ajustes.motor.versaoTls));
}

// The parts every printout takes from the settings rows: the footer texts of the config row,
// the company's logo and the PDF folder of `colunaPdf`. Rows that are missing leave them empty.
void TdmNFe::configuraImpresso(TipoImpresso tipo, const char *colunaPdf)
{
    AjustesImpresso a;
    a.tipo = tipo;
    a.imprimeTributos = tipo != TipoImpresso::A4NFCe;
    db::Query &p = Dados->qryParametro;
    if (!p.isActive())
        p.open();
    if (!p.isEmpty()) {
        p.first();
        a.textoSistema = TextoSistema(texto(p, "EMPRESA"), texto(p, "FONE1"), texto(p, "FONE2"));
        a.site = texto(p, "SITE");
    }
    if (abreConfig()) {
        a.pastaPdf = texto(Dados->qryConfig, colunaPdf);
        a.logomarca = texto(Dados->qryConfig, "LOGOMARCA");
    }
    m_impresso = std::move(a);
}

void TdmNFe::ImpressoraA4NFe(const QString &)
{
    configuraImpresso(TipoImpresso::A4NFe, "PATHPDF_NFE");
}

void TdmNFe::ImpressoraA4NFCe(const QString &)
{
    configuraImpresso(TipoImpresso::A4NFCe, "PATHPDF");
}

void TdmNFe::ImpressoraBobina(const QString &)
{
    m_impressoraAtiva = false;
    configuraImpresso(TipoImpresso::Bobina, "PATHPDF_NFE");
    configuraBobina();
}

// The roll and its printer from this computer's row. The logo stored in the printer is only
// configured (keys and scale): nothing is printed here, this is also the drawer's path.
void TdmNFe::configuraBobina()
{
    const ImpressoraTerminal t = ImpressoraTerminal::Le();
    if (!t.existe)
        return;
    AjustesImpresso &a = m_impresso;
    a.impressora = t.Configuracao();
    if (!t.pagina.trimmed().isEmpty())
        a.pagina = StrToPaginaCodigo(t.pagina);
    a.impressora.pagina = PaginaEscPos(a.pagina);
    a.porta = t.PortaEscPos();
    a.baud = t.Baud();
    a.larguraBobina = NumeroOuPadrao(t.largura, 302);
    a.margemDireita = decimalOu(t.margemDireita, 0.7);
    a.margemEsquerda = decimalOu(t.margemEsquerda, 0.7);
    a.margemInferior = decimalOu(t.margemInferior, 0.7);
    a.margemSuperior = decimalOu(t.margemSuperior, 0.7);
    a.qrLateral = t.qrLateral.trimmed() == QLatin1String("S");
    a.viaConsumidor = true;
    m_impressoraAtiva = !a.porta.isEmpty();
}

void TdmNFe::AbrirGaveta(int gaveta)
{
    if (!m_impressoraAtiva)
        return;
    const escpos::EscPosWriter w(m_impresso.impressora);
    const QByteArray pulso = w.gaveta(gaveta == 2 ? 1 : 0);
    if (pulso.isEmpty())
        return;
    EnviaParaImpressora(m_impresso.porta, pulso, m_impresso.baud);
}

QString CnpjDoAutor(const QString &cnpj, const QString &tipoEmpresa)
{
    const QString digitos = nfe::digitos(cnpj);
    if (TipoPessoaDe(tipoEmpresa.trimmed().toUpper()) == TipoPessoa::Fisica)
        return QStringLiteral("000") + digitos;
    return digitos;
}

IConsultaCadastro &TdmNFe::ConsultaCadastro()
{
    return *m_consulta;
}

std::optional<CadastroContribuinte> TdmNFe::Consulta::ConsultaIE(const QString &documento, const QString &uf)
{
    const RespostaCadastro r = m_modulo.consultaCadastro(documento, uf);
    return r.cadastro;
}

} // namespace tavo
