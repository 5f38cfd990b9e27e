// Saves pictures of the whole screen with the customer record over the main window, as a window
// manager shows it: each of its five pages on a customer of the demo with two addresses,
// contacts and a picture, the city list open, and the first page of a company. Run it under
// Xvfb with a window manager: scripts/screenshots-cadastro.

#include "CadastroPessoa.h"
#include "Dados.h"
#include "FormCadastroPessoa.h"
#include "FormPrincipal.h"
#include "Logo.h"

#include "Fotografias.h"
#include "SessaoDemo.h"
#include "db/Query.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTabWidget>
#include <QTest>

using namespace tavo;

namespace {

void executa(TDados &dados, const QString &sql)
{
    db::Query q(dados.Conexao);
    q.setSql(sql);
    q.execSql();
    dados.Conexao.commit();
}

// A portrait drawn here, so the picture page shows one.
QByteArray retrato()
{
    QImage imagem(360, 420, QImage::Format_RGB32);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fundo(0, 0, 0, 420);
    fundo.setColorAt(0, QColor(0x9e, 0xc9, 0xe8));
    fundo.setColorAt(1, QColor(0x3a, 0x6f, 0x9a));
    p.fillRect(imagem.rect(), fundo);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4a, 0x35, 0x2b));
    p.drawEllipse(QRectF(110, 70, 140, 150));
    p.setBrush(QColor(0xe8, 0xb8, 0x96));
    p.drawEllipse(QRectF(122, 92, 116, 136));
    p.setBrush(QColor(0x2f, 0x4f, 0x6f));
    p.drawEllipse(QRectF(60, 250, 240, 260));
    p.end();
    QByteArray bytes;
    QBuffer saida(&bytes);
    saida.open(QIODevice::WriteOnly);
    imagem.save(&saida, "PNG");
    return bytes;
}

// Dados.qryPessoas on the person, being edited, as the customer search hands it over.
void editaPessoa(TDados &dados, int codigo)
{
    AlteraPessoa(dados, codigo);
    db::Query &p = dados.qryPessoas;
    // Until the record's rules put the person there themselves.
    if (!p.isEditing()) {
        if (!p.isActive())
            p.open();
        p.locate(QStringLiteral("CODIGO"), std::int64_t(codigo));
        p.edit();
    }
}

// The person's addresses and contacts, opened by the window's rules once they are in.
void abreListas(TFormCadastroPessoa &janela, int codigo)
{
    db::Query &enderecos = janela.Cadastro.qryEndereco;
    if (!enderecos.isActive()) {
        enderecos.setSql(QStringLiteral("select * from ENDERECO where FK_PESSOA = :CODIGO order by CODIGO"));
        enderecos.setUpdateTable(QStringLiteral("ENDERECO"));
        enderecos.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
        enderecos.open();
    }
    db::Query &contatos = janela.Cadastro.qryContato;
    if (!contatos.isActive()) {
        contatos.setSql(QStringLiteral("select * from PESSOA_CONTATO where FK_PESSOA = :CODIGO "
                                       "order by data_hora DESC ,codigo"));
        contatos.setUpdateTable(QStringLiteral("PESSOA_CONTATO"));
        contatos.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
        contatos.open();
    }
}

bool fotografaPaginas(TDados &dados, const QDir &pasta)
{
    executa(dados, QStringLiteral(
        "insert into PESSOA_CONTATO (CODIGO, FK_PESSOA, DATA_HORA, DATA_RETORNO, TITULO, MOTIVO, FK_USUARIO, "
        "FK_EMPRESA) values (1, 3, CURRENT_DATE - 12 + time '10:42', CURRENT_DATE + 3, "
        "'PEDIDO ATRASADO NO SÁBADO', 'CLIENTE LIGOU RECLAMANDO DO ATRASO DE 40 MINUTOS. OFERECIDO DESCONTO "
        "NO PRÓXIMO PEDIDO.', 5, 0)"));
    executa(dados, QStringLiteral(
        "insert into PESSOA_CONTATO (CODIGO, FK_PESSOA, DATA_HORA, DATA_RETORNO, TITULO, MOTIVO, FK_USUARIO, "
        "FK_EMPRESA) values (2, 3, CURRENT_DATE - 2 + time '15:10', CURRENT_DATE + 10, "
        "'ORÇAMENTO PARA FESTA DE ANIVERSÁRIO', 'QUER 3 PIZZAS GRANDES E 2 REFRIGERANTES PARA O DIA 20. "
        "RETORNAR COM O VALOR.', 5, 0)"));

    TFormPrincipal principal;
    principal.FormCreate();
    principal.show();
    bool tudo = test::esperaJanela(principal);

    editaPessoa(dados, 3);
    db::Query &p = dados.qryPessoas;
    const auto poe = [&p](const char *coluna, const db::Value &v) { p.fieldByName(QLatin1String(coluna)).setValue(v); };
    poe("PAI", QStringLiteral("ANTÔNIO CARLOS FERREIRA"));
    poe("MAE", QStringLiteral("MARIA DE LOURDES FERREIRA"));
    poe("DT_NASC", QDate(1986, 4, 17));
    poe("ECIVIL", QStringLiteral("CASADO"));
    poe("SALARIO", Currency::fromInt(0));
    poe("LIMITE", Currency::fromInt(300));
    poe("OBS", QStringLiteral("PREFERE ENTREGA PELO PORTÃO LATERAL. INTERFONE 12."));
    poe("CELULAR2", QStringLiteral("11912345678"));
    poe("EMAIL1", QStringLiteral("JOSE.ROBERTO@EMAIL.COM.BR"));
    poe("FOTO", retrato());

    TFormCadastroPessoa janela(dados, &principal);
    ui::preparaJanela(janela);
    janela.show();
    abreListas(janela, 3);
    tudo = test::esperaJanela(janela) && tudo;
    const char *arquivos[] = {"cadastro-dados-basicos.png", "cadastro-endereco.png", "cadastro-adicionais.png",
                              "cadastro-contatos.png", "cadastro-foto.png"};
    for (int i = 0; i < janela.PageControl->count(); ++i) {
        janela.PageControl->setCurrentIndex(i);
        QTest::qWait(200);
        tudo = test::salvaTela(pasta, QString::fromLatin1(arquivos[i]), janela.PageControl->tabText(i)) && tudo;
    }
    janela.PageControl->setCurrentIndex(0);
    janela.DBLookupCidade->setFocus();
    janela.DBLookupCidade->showPopup();
    QTest::qWait(300);
    tudo = test::salvaTela(pasta, QStringLiteral("cadastro-lista-cidades.png"), QStringLiteral("Cidade")) && tudo;
    janela.DBLookupCidade->hidePopup();
    janela.hide();
    p.cancel();

    // A company: its CNPJ mask, and the opening date in place of the birth date.
    editaPessoa(dados, 7);
    TFormCadastroPessoa empresa(dados, &principal);
    ui::preparaJanela(empresa);
    empresa.show();
    abreListas(empresa, 7);
    tudo = test::esperaJanela(empresa) && tudo;
    tudo = test::salvaTela(pasta, QStringLiteral("cadastro-empresa.png"), QStringLiteral("JURÍDICA")) && tudo;
    empresa.PageControl->setCurrentIndex(2);
    QTest::qWait(200);
    tudo = test::salvaTela(pasta, QStringLiteral("cadastro-empresa-adicionais.png"), QStringLiteral("DT.Abertura"))
        && tudo;
    empresa.hide();
    p.cancel();
    principal.hide();
    return tudo;
}

} // namespace

int main(int argc, char *argv[])
{
    return test::principalFotografias(argc, argv, [](const QDir &pasta) {
        IdentificaPrograma();  // the name and icon the program gives its windows
        test::PastaPrograma programa;
        test::SessaoDemo sessao(programa.path());
        return fotografaPaginas(sessao.dados(), pasta);
    });
}
