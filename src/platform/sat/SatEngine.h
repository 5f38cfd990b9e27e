#pragma once

#include "sat/CupomCFe.h"
#include "sat/DispositivoSat.h"
#include "sat/Integrador.h"
#include "sat/RespostaSat.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tavo::sat {

// How the receipts reach a device: none, the maker's shared library, the MF-e integrator's
// folders, or the program's own emulator (development and tests).
enum class ModeloSat { Nenhum, Biblioteca, Integrador, Emulador };

// The model of the terminal's setting: "satNenhum", "satDinamico_cdecl" and
// "satDinamico_stdcall" (both the library: on this system there is one calling convention),
// "mfe_Integrador_XML", "satEmulador"; any other text nothing (the caller keeps the model it had).
std::optional<ModeloSat> modeloSatDoNome(const QString &nome);

// The engine's settings (the caller reads and converts them; the engine knows no table).
struct ConfiguracaoSat
{
    ModeloSat modelo = ModeloSat::Nenhum;
    QString biblioteca;                 // the device library's path (ModeloSat::Biblioteca)
    QString codigoAtivacao;             // secret: asked through aoPedirCodigoAtivacao when empty
    IdentificacaoCFe identificacao;     // software house, issuer, regime, cash register, layout
    bool homologacao = true;
    QString pastaSchema;                // kept for the schema check; not used yet
    QString pastaVendas;                // accepted CF-e: <pasta>/<issuer CNPJ>/<yyyyMM>/AD<key>.xml
    QString pastaCancelamentos;         // cancellations: the same with ADC
    QString pastaEnvios;                // sale data sent: <pasta>/<issuer CNPJ>/<yyyyMM>/ENV<session>.xml
    ConfiguracaoIntegrador integrador;  // ModeloSat::Integrador: its folders and time-out
};

// The SAT / MF-e engine: a device behind DispositivoSat, the session numbers (each call its
// own, the answer's checked), the activation code and the signature asked through callbacks
// when the settings leave them empty, the answers read, the files kept. Errors are ErroSat.
class SatEngine
{
public:
    using Fabrica = std::function<std::unique_ptr<DispositivoSat>(const ConfiguracaoSat &)>;

    // `fabrica` makes the device at inicializar(); criaDispositivo when empty.
    explicit SatEngine(Fabrica fabrica = {});
    ~SatEngine();

    // Takes the settings; a device already made is shut down first when the model or the
    // library changed.
    void configura(const ConfiguracaoSat &configuracao);
    const ConfiguracaoSat &configuracao() const { return m_config; }

    // Called for the activation code / the application's signature when the settings have none.
    void aoPedirCodigoAtivacao(std::function<QString()> pedido) { m_pedeCodigo = std::move(pedido); }
    void aoPedirAssinatura(std::function<QString()> pedido) { m_pedeAssinatura = std::move(pedido); }
    // The session numbers (6 digits, 1 to 999999); the system's random generator when empty.
    void sorteioSessao(std::function<int()> sorteio) { m_sorteio = std::move(sorteio); }

    // Makes the device of the settings (loads the library); throws ErroSat when it cannot.
    void inicializar();
    void desinicializar();
    bool inicializado() const { return m_dispositivo != nullptr; }

    // "…|08000|…" when ready (kSatEmOperacao).
    RespostaSat consultarSat();
    RespostaSat consultarStatusOperacional();
    // Writes the sale (dadosVendaCFe with the settings' identification and the signature) and
    // sends it: kVendaAceita with the CF-e, else the error code and message (textoDoErro).
    RespostaSat enviarVenda(const CupomCFe &cupom);
    RespostaSat enviarDadosVenda(const QByteArray &dadosVenda);
    RespostaSat cancelarUltimaVenda(const QString &chave, const CupomCFe &destinatario = {});

    // The sale data of the last enviarVenda, and the last answer read.
    const QByteArray &ultimosDadosVenda() const { return m_dadosVenda; }
    const RespostaSat &ultimaResposta() const { return m_resposta; }

private:
    DispositivoSat &dispositivo();
    int novaSessao();
    QString codigoAtivacao();
    QString assinatura();
    RespostaSat confere(int sessao, const QByteArray &texto, FuncaoSat funcao);
    void guarda(const QString &pasta, const QString &nome, const QByteArray &conteudo) const;

    Fabrica m_fabrica;
    ConfiguracaoSat m_config;
    std::unique_ptr<DispositivoSat> m_dispositivo;
    std::function<QString()> m_pedeCodigo;
    std::function<QString()> m_pedeAssinatura;
    std::function<int()> m_sorteio;
    QByteArray m_dadosVenda;
    RespostaSat m_resposta;
};

// The device of the settings: the library for ModeloSat::Biblioteca, the MF-e through the
// integrator's folders for ModeloSat::Integrador, the emulator for ModeloSat::Emulador; throws
// ErroSat for none.
std::unique_ptr<DispositivoSat> criaDispositivo(const ConfiguracaoSat &configuracao);

} // namespace tavo::sat
