#include "FormCadastroPessoa.h"

#include "CadastroPessoa.h"
#include "DMRotinas.h"
#include "FormSelecionarBairro.h"
#include "Mascaras.h"
#include "ModuloTest.h"
#include "ModulosDelivery.h"
#include "LocalHttpServer.h"
#include "Log.h"
#include "ui/DbGrid.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace tavo::test {
namespace {

// The record window on a new person of Dados.qryPessoas, driven by keys as an attendant would.
class FormCadastroPessoaTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        rotinas = std::make_unique<TDMRotinas>();
        DMRotinas = rotinas.get();
    }

    void TearDown() override
    {
        janela.reset();
        DMRotinas = nullptr;
        rotinas.reset();
        ModuloTest::TearDown();
    }

    db::Query &pessoa() { return dados->qryPessoas; }
    QString coluna(const char *nome) { return pessoa().fieldByName(QLatin1String(nome)).asString(); }

    // A new person being inserted, as the customer search hands it over, with everything a
    // save asks for.
    TFormCadastroPessoa &abre(const QString &tipo = QStringLiteral("FÍSICA"))
    {
        IncluiPessoa(*dados);
        db::Query &p = pessoa();
        const QList<QPair<const char *, QString>> valores = {
            {"TIPO", tipo},
            {"CNPJ", tipo == QLatin1String("FÍSICA") ? QStringLiteral("000.000.000-00")
                                                      : QStringLiteral("00.000.000/0000-00")},
            {"IE", QStringLiteral("0")},
            {"RAZAO", QStringLiteral("MARIA")},
            {"ENDERECO", QStringLiteral("RUA DAS FLORES")},
            {"NUMERO", QStringLiteral("10")},
            {"BAIRRO", QStringLiteral("CENTRO")},
            {"CODMUN", QStringLiteral("3550308")},
            {"MUNICIPIO", QStringLiteral("SÃO PAULO")},
            {"UF", QStringLiteral("SP")},
            {"CEP", QStringLiteral("01001000")},
            {"ISENTO", QStringLiteral("2")},
            {"REGIME_TRIBUTARIO", QStringLiteral("SIMPLES")},
        };
        for (const auto &[coluna, valor] : valores)
            p.fieldByName(QLatin1String(coluna)).setAsString(valor);
        janela = std::make_unique<TFormCadastroPessoa>(*dados);
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        return *janela;
    }

    // Into a field by the keyboard's way: its text replaced by what is typed, then Tab.
    void digita(QLineEdit *campo, const QString &texto)
    {
        campo->setFocus();
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Backspace);
        campo->home(false);
        QTest::keyClicks(campo, texto);
        sai();
    }

    // Tab out of the field that has the focus.
    void sai() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }

    void tecla(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }

    ui::FakeDialogs dialogos;
    std::unique_ptr<TDMRotinas> rotinas;
    std::unique_ptr<TFormCadastroPessoa> janela;
};

TEST_F(FormCadastroPessoaTest, AbreComOsTextosEListasDoCadastro)
{
    auto &w = abre();
    EXPECT_EQ(w.windowTitle(), "Cadastro de Pessoas");
    QStringList paginas;
    for (int i = 0; i < w.PageControl->count(); ++i)
        paginas << w.PageControl->tabText(i);
    EXPECT_EQ(paginas, (QStringList{"Dados Básicos", "Endereço", "Adicionais", "Contatos", "Foto"}));
    EXPECT_EQ(w.PageControl->currentIndex(), 0);
    EXPECT_EQ(w.btnEnderecoPrincipal->text(), "ENDEREÇO PRINCIPAL");
    EXPECT_EQ(w.btnGravar->text(), "GRAVAR | F5");
    EXPECT_EQ(w.btnCancelar->text(), "CANCELAR | ESC");
    EXPECT_EQ(w.DBComboBoxUF->count(), 27);
    EXPECT_EQ(w.DBComboBoxEndUF->count(), 27);
    EXPECT_EQ(w.DBEditNome->text(), "MARIA");
    EXPECT_EQ(w.DBComboBoxTipo->currentText(), "FÍSICA");
    // The defaults of a new person: active customer, non-contributor.
    EXPECT_TRUE(w.DBCheckBoxCliente->isChecked());
    EXPECT_TRUE(w.DBCheckBoxAtivo->isChecked());
    EXPECT_FALSE(w.DBCheckBoxFornecedor->isChecked());
    EXPECT_EQ(w.DBComboBoxIsento->currentText(), "NÃO CONTRIBUINTE");
    EXPECT_EQ(QApplication::focusWidget(), w.DBEditNome);
    // Active, it is the window the translation table works on.
    EXPECT_EQ(dados->vForm, &w);
}

TEST_F(FormCadastroPessoaTest, TipoDaPessoaTrocaMascaraERotulos)
{
    auto &w = abre();
    struct Caso
    {
        Qt::Key tecla;
        const char *tipo;
        const char *mascara;
        const char *rotulo;
        bool funcionarios;
    };
    const Caso casos[] = {
        {Qt::Key_Down, "JURÍDICA", ">NN.NNN.NNN/NNNN-00;_", "DT.Abertura", false},
        {Qt::Key_Up, "FÍSICA", "000.000.000-00;_", "DT.Nascimento", true},
    };
    EXPECT_EQ(w.LabelDtNasc->text(), "DT.Nascimento");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        w.DBComboBoxTipo->setFocus();
        tecla(c.tecla);
        sai();
        EXPECT_EQ(coluna("TIPO"), QString::fromUtf8(c.tipo));
        EXPECT_EQ(w.DBEditCNPJ->inputMask(), QLatin1String(c.mascara));
        EXPECT_EQ(w.LabelDtNasc->text(), QLatin1String(c.rotulo));
        EXPECT_EQ(w.DBCheckBoxFuncionario->isEnabled(), c.funcionarios);
    }
}

TEST_F(FormCadastroPessoaTest, CamposComMascaraGuardamComoACasaGuarda)
{
    auto &w = abre();
    struct Caso
    {
        QLineEdit *campo;
        const char *digitado;
        const char *coluna;
        const char *guardado;
    };
    const Caso casos[] = {
        {w.DBEditCEP, "88010400", "CEP", "88010400"},
        {w.DBEditFone1, "4833334444", "FONE1", "4833334444"},
        {w.DBEditCelular2, "48991234567", "CELULAR2", "48991234567"},
        {w.DBEditWhatsApp, "48991234567", "WHATSAPP", "48991234567"},
        {w.DBEditCNPJ, "52998224725", "CNPJ", "529.982.247-25"},  // the punctuation stays
        {w.DBEditDtNasc, "29022000", "DT_NASC", "29/02/2000"},
        {w.DBEditSalario, "1.500,5", "SALARIO", "1500.5"},
        // Cleared: the mask's literals alone are an empty field, never "() -" or "..-".
        {w.DBEditFone1, "", "FONE1", ""},
        {w.DBEditCNPJ, "", "CNPJ", ""},
        {w.DBEditCEP, "", "CEP", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.coluna);
        w.PageControl->setCurrentWidget(c.campo->parentWidget());
        digita(c.campo, QString::fromUtf8(c.digitado));
        const db::Field &f = pessoa().fieldByName(QLatin1String(c.coluna));
        EXPECT_EQ(f.dataType() == db::FieldType::Numeric ? f.asCurrency().toPlainString() : f.asString(),
                  QString::fromUtf8(c.guardado));
    }
}

TEST_F(FormCadastroPessoaTest, DataInvalidaAvisaEFicaNoCampo)
{
    auto &w = abre();
    w.PageControl->setCurrentIndex(2);
    digita(w.DBEditDtNasc, QStringLiteral("31022000"));
    EXPECT_EQ(dialogos.texts(), QStringList{"Data inválida: 31/02/2000"});
    EXPECT_EQ(QApplication::focusWidget(), w.DBEditDtNasc);
    EXPECT_TRUE(pessoa().fieldByName(QStringLiteral("DT_NASC")).isNull());
}

TEST_F(FormCadastroPessoaTest, SairDoCelular1GuardaOsDigitosEMostraOWhatsAppDaPessoa)
{
    auto &w = abre();
    digita(w.DBEditCelular1, QStringLiteral("48991234567"));
    EXPECT_EQ(coluna("CELULAR1"), "48991234567");
    // What the record made of WHATSAPP on leaving the field is what the field shows.
    EXPECT_EQ(ExtrairDigitos(w.DBEditWhatsApp->text()), coluna("WHATSAPP"));
}

TEST_F(FormCadastroPessoaTest, F5GuardaOQueFoiDigitadoSemSairDoCampoEFecha)
{
    auto &w = abre();
    w.DBEditNome->setFocus();
    w.DBEditNome->selectAll();
    QTest::keyClicks(w.DBEditNome, QStringLiteral("joana"));
    EXPECT_EQ(w.DBEditNome->text(), "JOANA");  // upper case as typed
    tecla(Qt::Key_F5);
    EXPECT_TRUE(dialogos.messages().isEmpty()) << dialogos.texts().join(" | ").toStdString();
    EXPECT_EQ(coluna("RAZAO"), "JOANA");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// F5 writes the new person alone; "ENDEREÇO PRINCIPAL" is what makes its main address from the
// first page's, and then gives way to "NOVO ENDEREÇO".
TEST_F(FormCadastroPessoaTest, OEnderecoPrincipalVemDoBotaoNaoDoF5)
{
    const auto enderecos = [this](qint64 codigo) {
        return DbTest::coluna(QStringLiteral("select NOME || '|' || ENDERECO || '|' || NUMERO || '|' || BAIRRO || '|' || "
                                             "MUNICIPIO || '|' || CEP from ENDERECO where FK_PESSOA = %1")
                                  .arg(codigo));
    };
    {
        auto &w = abre();
        const qint64 codigo = pessoa().fieldByName(QStringLiteral("CODIGO")).asInteger();
        digita(w.DBEditNumero, QStringLiteral("25"));
        tecla(Qt::Key_F5);
        EXPECT_TRUE(dialogos.messages().isEmpty()) << dialogos.texts().join(" | ").toStdString();
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(coluna("NUMERO"), "25");
        EXPECT_EQ(enderecos(codigo), QStringList());
    }
    janela.reset();
    auto &w = abre();
    const qint64 codigo = pessoa().fieldByName(QStringLiteral("CODIGO")).asInteger();
    ASSERT_TRUE(w.btnEnderecoPrincipal->isEnabled());
    EXPECT_FALSE(w.btnNovoEndereco->isEnabled());
    digita(w.DBEditNumero, QStringLiteral("25"));
    QTest::mouseClick(w.btnEnderecoPrincipal, Qt::LeftButton);
    EXPECT_TRUE(dialogos.messages().isEmpty()) << dialogos.texts().join(" | ").toStdString();
    EXPECT_EQ(enderecos(codigo), QStringList{QStringLiteral("MARIA|RUA DAS FLORES|25|CENTRO|SÃO PAULO|01001000")});
    EXPECT_FALSE(w.btnEnderecoPrincipal->isEnabled());
    EXPECT_TRUE(w.btnNovoEndereco->isEnabled());
    tecla(Qt::Key_F5);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(enderecos(codigo).size(), 1);
}

// A back office's own rules on PESSOA (a nickname used once, a phone always given): the
// database's refusal names the record's field by its caption, and Firebird's text (the
// constraint, the table, the value) goes to the day's log, not to the screen.
TEST_F(FormCadastroPessoaTest, RecusaDoBancoNomeiaOCampoEOTextoDoFirebirdVaiAoLog)
{
    sql(QStringLiteral("update PESSOA set FONE1 = '0' where FONE1 is null"));
    sql(QStringLiteral("alter table PESSOA alter FONE1 set not null"));
    sql(QStringLiteral("alter table PESSOA add constraint UQ_PESSOA_FANTASIA unique (FANTASIA)"));
    sql(QStringLiteral("insert into PESSOA (CODIGO, RAZAO, FANTASIA, FONE1) values (900001, 'JOSÉ', 'PADARIA', '1')"));
    auto &w = abre();
    digita(w.DBEditApelido, QStringLiteral("PADARIA"));
    tecla(Qt::Key_F5);
    digita(w.DBEditFone1, QStringLiteral("4833334444"));
    tecla(Qt::Key_F5);
    EXPECT_EQ(dialogos.texts(), (QStringList{QStringLiteral("O campo Fone 1 é obrigatório e ficou sem valor."),
                                             QStringLiteral("Já existe um registro com este valor no campo Apelido.")}));
    EXPECT_TRUE(w.isVisible());
    QFile log(QDir(dados->programDir()).filePath(QStringLiteral("Log/") + TLog::nomeArquivo(QDate::currentDate())));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString registrado = QString::fromUtf8(log.readAll());
    for (const char *texto : {"\"PESSOA\".\"FONE1\"", "UQ_PESSOA_FANTASIA", "'PADARIA'"})
        EXPECT_TRUE(registrado.contains(QString::fromUtf8(texto))) << texto << " not in " << registrado.toStdString();
}

TEST_F(FormCadastroPessoaTest, CadaColunaRecusadaLevaAoSeuCampo)
{
    auto &w = abre();
    const struct
    {
        const char *coluna;
        QWidget *campo;
    } casos[] = {
        {"TIPO", w.DBComboBoxTipo},       {"CNPJ", w.DBEditCNPJ},       {"IE", w.DBEditIE},
        {"RAZAO", w.DBEditNome},          {"ENDERECO", w.DBEditEndereco}, {"NUMERO", w.DBEditNumero},
        {"BAIRRO", w.DBEditBairro},       {"MUNICIPIO", w.DBEditCodMun}, {"CEP", w.DBEditCEP},
        {"UF", w.DBComboBoxUF},           {"ISENTO", w.DBComboBoxIsento},
        {"REGIME_TRIBUTARIO", w.DBComboBoxRegime}, {"COMPLEMENTO", w.DBEditComplemento},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.coluna);
        EXPECT_EQ(w.campoDaColuna(QLatin1String(c.coluna)), c.campo);
    }
}

TEST_F(FormCadastroPessoaTest, RecusaMostraAMensagemAPrimeiraPaginaEOFoco)
{
    // A person who is not a company has nothing in the registry: the refusal of the record's
    // rules names the CPF/CNPJ field.
    auto &w = abre();
    w.DBEditCNPJ->setFocus();
    tecla(Qt::Key_F2);
    EXPECT_EQ(dialogos.texts(), QStringList{"Não é possivel buscar informações de pessoas físicas!"});
    EXPECT_EQ(w.PageControl->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), w.DBEditCNPJ);
    EXPECT_EQ(coluna("RAZAO"), "MARIA");
}

TEST_F(FormCadastroPessoaTest, EscPerguntaEDecideSeSai)
{
    struct Caso
    {
        ui::Answer resposta;
        bool aberta;
    };
    for (const Caso c : {Caso{ui::Answer::No, true}, Caso{ui::Answer::Yes, false}}) {
        SCOPED_TRACE(c.aberta);
        auto &w = abre();
        digita(w.DBEditApelido, QStringLiteral("MARI"));
        dialogos.clear();
        dialogos.queueAnswer(c.resposta);
        w.DBEditNome->setFocus();
        tecla(Qt::Key_Escape);
        ASSERT_EQ(dialogos.messages().size(), 1);
        EXPECT_EQ(dialogos.messages()[0].caption, "Confirmação");
        EXPECT_EQ(dialogos.messages()[0].text, "Tem Certeza de que deseja sair da tela?");
        EXPECT_EQ(dialogos.messages()[0].buttons, (QList<ui::Answer>{ui::Answer::Yes, ui::Answer::No}));
        EXPECT_EQ(w.isVisible(), c.aberta);
        if (c.aberta) {
            // Nothing typed is lost.
            EXPECT_EQ(w.DBEditApelido->text(), "MARI");
            EXPECT_EQ(coluna("FANTASIA"), "MARI");
            EXPECT_TRUE(pessoa().isEditing());
        } else {
            EXPECT_EQ(w.result(), QDialog::Rejected);
        }
        janela.reset();
        if (pessoa().isEditing())
            pessoa().cancel();
    }
}

TEST_F(FormCadastroPessoaTest, FotoCarregadaDeArquivoDeImagemELimpa)
{
    QTemporaryDir pastaArquivos;
    const QString png = pastaArquivos.filePath(QStringLiteral("foto.png"));
    QImage imagem(8, 6, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    ASSERT_TRUE(imagem.save(png, "PNG"));
    QByteArray bytesPng;
    {
        QFile f(png);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytesPng = f.readAll();
    }
    const QString txt = pastaArquivos.filePath(QStringLiteral("foto.png.txt"));
    {
        QFile f(txt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("isto nao e uma imagem\n");
    }

    auto &w = abre();
    w.PageControl->setCurrentIndex(4);
    struct Caso
    {
        QString arquivo;
        bool aceito;
    };
    for (const Caso &c : {Caso{txt, false}, Caso{png, true}, Caso{pastaArquivos.filePath("nao-existe.png"), false}}) {
        SCOPED_TRACE(c.arquivo.toStdString());
        dialogos.clear();
        dialogos.queueFileName(c.arquivo);
        w.btnCarregarImagem->setFocus();
        tecla(Qt::Key_Space);
        if (c.aceito) {
            EXPECT_TRUE(dialogos.messages().isEmpty());
            EXPECT_EQ(pessoa().fieldByName(QStringLiteral("FOTO")).asBytes(), bytesPng);
            ASSERT_FALSE(w.ImageFoto->pixmap().isNull());
            EXPECT_EQ(w.ImageFoto->pixmap().size(), QSize(8, 6));
        } else {
            ASSERT_EQ(dialogos.messages().size(), 1);
            EXPECT_TRUE(dialogos.messages()[0].text.contains(c.arquivo));
        }
    }
    // A refused file leaves the picture that was there.
    dialogos.clear();
    dialogos.queueFileName(txt);
    w.btnCarregarImagem->setFocus();
    tecla(Qt::Key_Space);
    EXPECT_EQ(pessoa().fieldByName(QStringLiteral("FOTO")).asBytes(), bytesPng);

    w.btnLimparImagem->setFocus();
    tecla(Qt::Key_Space);
    EXPECT_TRUE(pessoa().fieldByName(QStringLiteral("FOTO")).isNull());
    EXPECT_TRUE(w.ImageFoto->pixmap().isNull());
}

TEST_F(FormCadastroPessoaTest, F2NoCnpjConsultaORegistroSemMudarAPessoa)
{
    // The registry answers with an error page: whatever the lookup makes of it is a message,
    // and the person stays as it was.
    LocalHttpServer registro(respostaHttp(500, "erro interno"));
    rotinas->UrlCnpj = registro.url("/v1/cnpj");
    auto &w = abre(QStringLiteral("JURÍDICA"));
    digita(w.DBEditCNPJ, QStringLiteral("11222333000181"));
    dialogos.clear();
    w.DBEditCNPJ->setFocus();
    tecla(Qt::Key_F2);
    ASSERT_EQ(dialogos.messages().size(), 1);
    EXPECT_FALSE(dialogos.messages()[0].text.isEmpty());
    EXPECT_EQ(coluna("RAZAO"), "MARIA");
    EXPECT_EQ(coluna("CNPJ"), "11.222.333/0001-81");
}

TEST_F(FormCadastroPessoaTest, F2NoCepConsultaOCepDaPaginaDoCampo)
{
    // The service knows no such postal code.
    LocalHttpServer correios(respostaHttp(200, R"({"erro": "true"})"));
    rotinas->UrlCep = correios.url("/ws/{CEP}/json/");
    auto &w = abre();
    struct Caso
    {
        int pagina;
        QLineEdit *campo;
        int vTipoCep;
    };
    for (const Caso &c : {Caso{1, w.DBEditEndCEP, 2}, Caso{0, w.DBEditCEP, 1}}) {
        SCOPED_TRACE(c.vTipoCep);
        w.PageControl->setCurrentIndex(c.pagina);
        dialogos.clear();
        c.campo->setFocus();
        c.campo->home(false);
        QTest::keyClicks(c.campo, QStringLiteral("99999999"));
        tecla(Qt::Key_F2);
        EXPECT_EQ(w.vTipoCep, c.vTipoCep);
        EXPECT_EQ(dialogos.messages().size(), 1);
    }
    EXPECT_EQ(coluna("CEP"), "99999999");
    EXPECT_EQ(coluna("ENDERECO"), "RUA DAS FLORES");
}

TEST_F(FormCadastroPessoaTest, F2NoBairroAbreOsBairrosEGuardaOEscolhido)
{
    sql(QStringLiteral("insert into BAIRRO (CODIGO, NOME, MUNICIPIO, TAXA) values (1, 'TRINDADE', 'SÃO PAULO', 5)"));
    auto &w = abre();
    const QString nomeDaJanela = TFormSelecionarBairro(*dados).objectName();
    bool escolha = false;
    dialogos.onWindow(nomeDaJanela, [&](QDialog &d) {
        auto &bairros = static_cast<TFormSelecionarBairro &>(d);
        escolha = bairros.FFechar;  // opened to choose
        // What the picker hands back once a neighbourhood is chosen.
        bairros.FBairro = QStringLiteral("TRINDADE");
        bairros.FFechar = true;
    });
    w.DBEditBairro->setFocus();
    tecla(Qt::Key_F2);
    EXPECT_EQ(dialogos.windowsShown(), QStringList{nomeDaJanela});
    EXPECT_TRUE(escolha);
    EXPECT_EQ(w.DBEditBairro->text(), "TRINDADE");
    EXPECT_EQ(coluna("BAIRRO"), "TRINDADE");
    EXPECT_EQ(QApplication::focusWidget(), w.DBEditBairro);

    // F2 elsewhere opens nothing.
    dialogos.clear();
    w.DBEditNumero->setFocus();
    tecla(Qt::Key_F2);
    EXPECT_TRUE(dialogos.windowsShown().isEmpty());
    EXPECT_TRUE(dialogos.messages().isEmpty());
}

TEST_F(FormCadastroPessoaTest, CidadeEscolhidaNaListaOuPeloCodigo)
{
    sql(QStringLiteral("insert into CIDADE (CODIGO, DESCRICAO, UF) values (3550308, 'SÃO PAULO', 'SP')"));
    sql(QStringLiteral("insert into CIDADE (CODIGO, DESCRICAO, UF) values (4205407, 'FLORIANÓPOLIS', 'SC')"));
    sql(QStringLiteral("insert into CIDADE (CODIGO, DESCRICAO, UF) values (3304557, 'RIO DE JANEIRO', 'RJ')"));
    auto &w = abre();
    EXPECT_EQ(w.DBLookupCidade->count(), 3);
    struct Caso
    {
        QWidget *campo;
        const char *digitado;
        const char *codmun;
        const char *municipio;
    };
    const Caso casos[] = {
        {w.DBLookupCidade, "RIO", "3304557", "RIO DE JANEIRO"},
        {w.DBEditCodMun, "4205407", "4205407", "FLORIANÓPOLIS"},
        // A code that is no city of the list: kept, the name left as it was.
        {w.DBEditCodMun, "1234567", "1234567", "FLORIANÓPOLIS"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado);
        if (auto *e = qobject_cast<QLineEdit *>(c.campo)) {
            digita(e, QLatin1String(c.digitado));
        } else {
            c.campo->setFocus();
            QTest::keyClicks(c.campo, QLatin1String(c.digitado));
            sai();
        }
        EXPECT_EQ(coluna("CODMUN"), QLatin1String(c.codmun));
        EXPECT_EQ(coluna("MUNICIPIO"), QString::fromUtf8(c.municipio));
        EXPECT_EQ(w.DBEditCodMun->text(), QLatin1String(c.codmun));
    }
    EXPECT_EQ(w.DBLookupCidade->currentIndex(), -1);
    digita(w.DBEditCodMun, QStringLiteral("3550308"));
    EXPECT_EQ(w.DBLookupCidade->currentText(), "SÃO PAULO");
    // The open list shows each city's state beside its name.
    EXPECT_EQ(w.DBLookupCidade->model()->index(w.DBLookupCidade->currentIndex(), 1).data().toString(), "SP");
}

TEST_F(FormCadastroPessoaTest, EnderecosNaGradeENosCamposAndamJuntos)
{
    db::Query &p = pessoa();
    p.open();
    p.append();
    p.fieldByName(QStringLiteral("RAZAO")).setAsString(QStringLiteral("MARIA"));
    const QString codigo = coluna("CODIGO");
    for (const char *linha : {"(901, %1, 'CASA', 'RUA A', '1', 'CENTRO')", "(902, %1, 'TRABALHO', 'RUA B', '2', 'TRINDADE')"})
        sql(QStringLiteral("insert into ENDERECO (CODIGO, FK_PESSOA, NOME, ENDERECO, NUMERO, BAIRRO) values ")
            + QLatin1String(linha).arg(codigo));
    janela = std::make_unique<TFormCadastroPessoa>(*dados);
    auto &w = *janela;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    db::Query &enderecos = w.Cadastro.qryEndereco;
    if (!enderecos.isActive()) {  // until the record's rules open them
        enderecos.setSql(QStringLiteral("select * from ENDERECO where FK_PESSOA = :CODIGO order by CODIGO"));
        enderecos.setUpdateTable(QStringLiteral("ENDERECO"));
        enderecos.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo.toInt());
        enderecos.open();
    }
    w.PageControl->setCurrentIndex(1);
    w.DBGridEndereco->setFocus();
    EXPECT_EQ(w.DBEditEndNome->text(), "CASA");
    tecla(Qt::Key_Down);
    EXPECT_EQ(w.DBEditEndNome->text(), "TRABALHO");
    EXPECT_EQ(w.DBEditEndBairro->text(), "TRINDADE");

    // Typing into an address edits that address, not the person.
    digita(w.DBEditEndNome, QStringLiteral("escritorio"));
    EXPECT_EQ(enderecos.state(), db::Query::State::Edit);
    EXPECT_EQ(enderecos.fieldByName(QStringLiteral("NOME")).asString(), "ESCRITORIO");
    EXPECT_EQ(coluna("RAZAO"), "MARIA");

    // The address being edited is posted by the second press of "NOVO ENDEREÇO".
    ASSERT_TRUE(w.btnNovoEndereco->isEnabled());
    w.btnNovoEndereco->setFocus();
    tecla(Qt::Key_Space);
    EXPECT_EQ(enderecos.state(), db::Query::State::Browse);
    EXPECT_EQ(w.btnNovoEndereco->text(), "Novo Endereço");
    EXPECT_EQ(QApplication::focusWidget(), w.DBEditEndNome);
    EXPECT_EQ(enderecos.fieldByName(QStringLiteral("NOME")).asString(), "ESCRITORIO");
}

TEST_F(FormCadastroPessoaTest, NavegadorDosContatosGravaCancelaEExclui)
{
    auto &w = abre();
    const QString codigo = coluna("CODIGO");
    for (const char *linha : {"(901, %1, TIMESTAMP '2026-12-10 15:10:00', 'LIGAR DE NOVO')",
                              "(902, %1, TIMESTAMP '2026-11-30 10:42:00', 'ORCAMENTO')"})
        sql(QStringLiteral("insert into PESSOA_CONTATO (CODIGO, FK_PESSOA, DATA_HORA, TITULO) values ")
            + QLatin1String(linha).arg(codigo));
    db::Query &contatos = w.Cadastro.qryContato;
    if (contatos.isActive())  // the record's rules opened them before the rows were there
        contatos.refresh();
    else {
        contatos.setSql(QStringLiteral("select * from PESSOA_CONTATO where FK_PESSOA = :CODIGO "
                                       "order by data_hora DESC ,codigo"));
        contatos.setUpdateTable(QStringLiteral("PESSOA_CONTATO"));
        contatos.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo.toInt());
        contatos.open();
    }
    w.PageControl->setCurrentIndex(3);
    EXPECT_EQ(w.DBEditMotivo->text(), "LIGAR DE NOVO");
    EXPECT_EQ(w.DBGridContato->model()->index(0, contatos.fieldByName(QStringLiteral("PESSOA")).index()).data().toString(),
              "MARIA");
    const auto aperta = [&](QPushButton *b) {
        b->setFocus();
        tecla(Qt::Key_Space);
    };

    // Cancel gives the contact back as it was; post keeps what was typed.
    digita(w.DBEditMotivo, QStringLiteral("errado"));
    EXPECT_TRUE(contatos.isEditing());
    aperta(w.btnContatoCancelar);
    EXPECT_FALSE(contatos.isEditing());
    EXPECT_EQ(w.DBEditMotivo->text(), "LIGAR DE NOVO");
    digita(w.DBEditMotivo, QStringLiteral("ligar sexta"));
    aperta(w.btnContatoGravar);
    EXPECT_FALSE(contatos.isEditing());
    EXPECT_EQ(contatos.fieldByName(QStringLiteral("TITULO")).asString(), "LIGAR SEXTA");

    // Delete asks first.
    struct Caso
    {
        ui::Answer resposta;
        int restam;
    };
    for (const Caso c : {Caso{ui::Answer::No, 2}, Caso{ui::Answer::Yes, 1}}) {
        dialogos.clear();
        dialogos.queueAnswer(c.resposta);
        aperta(w.btnContatoExcluir);
        EXPECT_EQ(dialogos.texts(), QStringList{"Deseja excluir este contato?"});
        EXPECT_EQ(contatos.recordCount(), c.restam);
    }
    EXPECT_EQ(w.DBEditMotivo->text(), "ORCAMENTO");
}

TEST_F(FormCadastroPessoaTest, EnterLevaAoProximoCampo)
{
    auto &w = abre();
    w.DBEditNome->setFocus();
    tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.DBEditApelido);
    tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.DBComboBoxTipo);
}

} // namespace
} // namespace tavo::test
