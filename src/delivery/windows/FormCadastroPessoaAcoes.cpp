// The record's actions: the web lookups, the neighbourhood picker, the addresses, the contacts
// and the picture (the window's building and fields are in FormCadastroPessoa.cpp).

#include "FormCadastroPessoa.h"

#include "DMRotinas.h"
#include "Dados.h"
#include "FormSelecionarBairro.h"
#include "Mascaras.h"
#include "ModulosDelivery.h"
#include "net/ConsultaCep.h"
#include "ui/DbGrid.h"
#include "ui/CamposLigados.h"
#include "ui/Dialogs.h"
#include "ui/EsperaHttp.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace tavo {

// ---- lookups -------------------------------------------------------------------------------

void TFormCadastroPessoa::BuscaCNPJ()
{
    // Nothing happens when guardaTudo fails or DMRotinas is null. The record is reloaded after a
    // successful lookup and after an ErroConsulta alike, so the fields match what
    // Cadastro.buscaCnpj left in the record before any refusal or warning is shown.
    executa([this] {
        if (!guardaTudo() || !DMRotinas)
            return;
        try {
            ui::EsperaHttp espera(this, m_dados.clienteHttp());
            const auto recusa = Cadastro.buscaCnpj(*DMRotinas, espera);
            carregaPessoa();
            if (recusa)
                mostraRecusa(*recusa);
        } catch (const ErroConsulta &e) {
            carregaPessoa();
            ui::showMessage(ui::TituloPrograma, QString::fromUtf8(e.what()), ui::MessageIcon::Warning);
        }
    });
}

// tipo 1 works on the person's own CEP and street fields, and any other value works on the address
// tab. vTipoCep is set before guardaTudo, so it holds tipo even when that step stops the search.
// Only the digits are sent, so "01310-100" becomes "01310100". The service URL comes from
// DMRotinas when it exists, else UrlCepPadrao, and a failed query shows its warning and fills
// nothing.
void TFormCadastroPessoa::PesquisaCep(int tipo)
{
    executa([this, tipo] {
        vTipoCep = tipo;
        if (!guardaTudo())
            return;
        const bool naPessoa = tipo == 1;
        const QString cep = ExtrairDigitos((naPessoa ? DBEditCEP : DBEditEndCEP)->text());
        QList<EnderecoCep> enderecos;
        try {
            ui::EsperaHttp espera(this, m_dados.clienteHttp());
            TConsultaCep consulta(espera, DMRotinas ? DMRotinas->UrlCep : UrlCepPadrao);
            enderecos = consulta.BuscarPorCEP(cep);
        } catch (const ErroConsulta &e) {
            ui::showMessage(ui::TituloPrograma, QString::fromUtf8(e.what()), ui::MessageIcon::Warning);
            return;
        }
        (naPessoa ? DBEditEndereco : DBEditEndEndereco)->setFocus();
        // Focus moves to the street field first, so it lands there even when preencheComCep
        // returns a warning. A warning also skips the reload below.
        if (const auto aviso = Cadastro.preencheComCep(enderecos, naPessoa)) {
            ui::showMessage(ui::TituloPrograma, *aviso);
            return;
        }
        // Only the side that was filled is reloaded: the person's bound fields or the current
        // address.
        if (naPessoa)
            m_pessoa.carrega();
        else
            carregaEndereco();
    });
}

// Needs a current row in the chosen bound query. FFechar is set to true before the picker opens
// and is read afterwards. A picker that leaves it false, or returns an empty FBairro, changes
// nothing.
void TFormCadastroPessoa::SelecionaBairro(bool naPessoa)
{
    executa([this, naPessoa] {
        if (!guardaTudo())
            return;
        ui::CamposLigados &ligados = naPessoa ? m_pessoa : m_endereco;
        if (!ui::temLinha(ligados.query()))
            return;
        TFormSelecionarBairro bairros(m_dados, this);
        bairros.FFechar = true;
        ui::execModal(bairros);
        if (!bairros.FFechar || bairros.FBairro.isEmpty())
            return;
        Cadastro.escolheuBairro(bairros.FBairro, naPessoa);
        ligados.carrega();
        (naPessoa ? DBEditBairro : DBEditEndBairro)->setFocus();
    });
}

// ---- addresses -----------------------------------------------------------------------------

void TFormCadastroPessoa::btnEnderecoPrincipalClick()
{
    executa([this] {
        if (!guardaTudo())
            return;
        // After Cadastro marks the current address as principal, the fields and the address
        // buttons are refreshed to match.
        Cadastro.enderecoPrincipal();
        carregaEndereco();
        habilitaEnderecos();
    });
}

void TFormCadastroPessoa::btnNovoEnderecoClick()
{
    executa([this] {
        if (!guardaTudo())
            return;
        // The same button starts and saves an address. While qryEndereco is editing, a click saves
        // it and the label returns to "Novo Endereço"; otherwise a new address starts and the
        // label reads "Gravar Endereço". Either way the address tab is shown and focus goes to its
        // name field.
        db::Query &enderecos = Cadastro.qryEndereco;
        if (enderecos.isEditing()) {
            Cadastro.gravaEndereco();
            btnNovoEndereco->setText(QStringLiteral("Novo Endereço"));
        } else {
            Cadastro.novoEndereco();
            btnNovoEndereco->setText(QStringLiteral("Gravar Endereço"));
        }
        carregaEndereco();
        habilitaEnderecos();
        PageControl->setCurrentWidget(DBGridEndereco->parentWidget());
        DBEditEndNome->setFocus();
    });
}

// ---- contacts ------------------------------------------------------------------------------

void TFormCadastroPessoa::NovoContato()
{
    executa([this] {
        if (!guardaTudo())
            return;
        // A refusal from novoContato is shown and stops here, before anything is reloaded or the
        // tab changes.
        if (const auto recusa = Cadastro.novoContato()) {
            mostraRecusa(*recusa);
            return;
        }
        m_pessoa.carrega();
        carregaContato();
        PageControl->setCurrentWidget(DBGridContato->parentWidget());
        DBEditDataRetorno->setFocus();
    });
}

void TFormCadastroPessoa::ExcluiContato()
{
    executa([this] {
        // Runs without guardaTudo. An inactive or empty query, or a declined question, leaves the
        // contacts untouched. An open edit is cancelled first, so its unsaved changes are dropped
        // before the row is deleted.
        db::Query &contatos = Cadastro.qryContato;
        if (!contatos.isActive() || contatos.isEmpty())
            return;
        if (!ui::ask(QStringLiteral("Confirmação"), QStringLiteral("Deseja excluir este contato?")))
            return;
        if (contatos.isEditing())
            contatos.cancel();
        contatos.deleteRecord();
        carregaContato();
    });
}

void TFormCadastroPessoa::GravaContato()
{
    executa([this] {
        if (!guardaTudo())
            return;
        // Posts only when an edit is open; the contact fields are reloaded either way.
        if (Cadastro.qryContato.isEditing())
            Cadastro.qryContato.post();
        carregaContato();
    });
}

void TFormCadastroPessoa::CancelaContato()
{
    executa([this] {
        // Skips guardaTudo and only drops the pending contact edit.
        if (Cadastro.qryContato.isEditing())
            Cadastro.qryContato.cancel();
        carregaContato();
    });
}

// ---- picture -------------------------------------------------------------------------------

void TFormCadastroPessoa::CarregaImagem()
{
    executa([this] {
        db::Query &pessoa = Cadastro.pessoa();
        if (!ui::temLinha(pessoa))
            return;
        const QString arquivo = ui::dialogs().openFileName(this, QStringLiteral("CARREGAR IMAGEM"), QString(),
                                                           QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp)"));
        if (arquivo.isEmpty())
            return;
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly)) {
            ui::showMessage(ui::TituloPrograma, QStringLiteral("Não foi possível abrir o arquivo:\n%1").arg(arquivo),
                            ui::MessageIcon::Warning);
            return;
        }
        // The file is read whole and QImageReader judges its format from the bytes, not from the
        // extension. A JPEG named .png is taken as jpeg, and a text file named .png is refused.
        // Only png, jpeg and bmp files that also decode pass.
        const QByteArray bytes = f.readAll();
        QBuffer leitura;
        leitura.setData(bytes);
        leitura.open(QIODevice::ReadOnly);
        QImageReader leitor(&leitura);
        const QByteArray formato = leitor.format();
        if ((formato != "png" && formato != "jpeg" && formato != "bmp") || leitor.read().isNull()) {
            ui::showMessage(ui::TituloPrograma,
                            QStringLiteral("O arquivo não é uma imagem PNG, JPG ou BMP:\n%1").arg(arquivo),
                            ui::MessageIcon::Warning);
            return;
        }
        // The person row goes into edit if needed, and the original file bytes are stored
        // unchanged. Nothing is posted here.
        if (!pessoa.isEditing())
            pessoa.edit();
        pessoa.fieldByName(QStringLiteral("FOTO")).setValue(bytes);
        mostraFoto();
    });
}

void TFormCadastroPessoa::LimpaImagem()
{
    executa([this] {
        db::Query &pessoa = Cadastro.pessoa();
        if (!ui::temLinha(pessoa))
            return;
        // As with loading, the row is left in edit with FOTO cleared and not posted.
        if (!pessoa.isEditing())
            pessoa.edit();
        pessoa.fieldByName(QStringLiteral("FOTO")).clear();
        mostraFoto();
    });
}

} // namespace tavo
