#include "Frame_Profile.h"

#include "FormUserPerf.h"
#include "UsuariosAuxiliar.h"

#include "db/Query.h"
#include "ui/Componentes.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "usercontrol/UserControl.h"
#include "usercontrol/UserTables.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavo {

using namespace usuarios;

TFrame_Profile::TFrame_Profile(TFormUserPerf &form)
    : QWidget(form.Panel3),
      DbGridPerf(ui::componente<ui::DbGrid>(this, "DbGridPerf")),
      BtnAddPer(ui::botao(this, "BtnAddPer", QStringLiteral("&Adicionar"))),
      BtnAltPer(ui::botao(this, "BtnAltPer", QStringLiteral("A&lterar"))),
      BtnExcPer(ui::botao(this, "BtnExcPer", QStringLiteral("&Excluir"))),
      BtnAcePer(ui::botao(this, "BtnAcePer", QStringLiteral("A&cessos"))),
      BtnCopiaPer(ui::botao(this, "BtnCopiaPer", QStringLiteral("&COPIAR"))),
      m_form(form)
{
    setObjectName(QStringLiteral("Frame_Profile"));
    DbGridPerf->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbGridPerf->setQuery(&form.qPerfis);
    mostraColunas(DbGridPerf, {{QStringLiteral("NOME"), QStringLiteral("Perfil")}});
    connect(DbGridPerf, &QAbstractItemView::doubleClicked, this, [this] { BtnAcePerClick(); });
    connect(BtnAddPer, &QPushButton::clicked, this, &TFrame_Profile::BtnAddPerClick);
    connect(BtnAltPer, &QPushButton::clicked, this, &TFrame_Profile::BtnAltPerClick);
    connect(BtnExcPer, &QPushButton::clicked, this, &TFrame_Profile::BtnExcPerClick);
    connect(BtnAcePer, &QPushButton::clicked, this, &TFrame_Profile::BtnAcePerClick);
    connect(BtnCopiaPer, &QPushButton::clicked, this, &TFrame_Profile::BtnCopiaPerClick);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(DbGridPerf);
    tudo->addLayout(linha({BtnAddPer, BtnAltPer, BtnExcPer, BtnAcePer, BtnCopiaPer}, true));
    volta(form.qPerfis.isEmpty() ? 0 : inteiro(form.qPerfis, "IDUSER"));
}

bool TFrame_Profile::linhaAtual()
{
    return sincroniza(DbGridPerf);
}

void TFrame_Profile::volta(int idPerfil)
{
    m_form.qPerfis.refresh();
    posiciona(DbGridPerf, QStringLiteral("IDUSER"), idPerfil);
    if (!DbGridPerf->currentIndex().isValid() && !m_form.qPerfis.isEmpty())
        DbGridPerf->setCurrentIndex(DbGridPerf->model()->index(0, DbGridPerf->columns().value(0)));
}

// The profile window in this mode over the current line (none for adding), then back to the list.
void TFrame_Profile::abrePerfil(TfrmIncluirPerfil::Modo modo)
{
    const bool novo = modo == TfrmIncluirPerfil::Modo::Incluir;
    if (!novo && !linhaAtual())
        return;
    db::Query &q = m_form.qPerfis;
    comAviso([&] {
        TfrmIncluirPerfil w(m_form.userControl(), modo, novo ? 0 : inteiro(q, "IDUSER"),
                            novo ? QString() : texto(q, "NOME"), this);
        ui::execModal(w);
        volta(w.idPerfil());
    });
}

void TFrame_Profile::BtnAddPerClick()
{
    abrePerfil(TfrmIncluirPerfil::Modo::Incluir);
}

void TFrame_Profile::BtnAltPerClick()
{
    abrePerfil(TfrmIncluirPerfil::Modo::Alterar);
}

void TFrame_Profile::BtnCopiaPerClick()
{
    abrePerfil(TfrmIncluirPerfil::Modo::Copiar);
}

void TFrame_Profile::BtnExcPerClick()
{
    if (!linhaAtual())
        return;
    db::Query &q = m_form.qPerfis;
    const int id = inteiro(q, "IDUSER");
    const QString nome = texto(q, "NOME");
    comAviso([&] {
        if (usercontrol::perfilEmUso(m_form.userControl().Conexao(), id)
            && !confirma(QStringLiteral("Delete profile"),
                         QStringLiteral("Existem usuários com o perfil \"%1\". Confirma excluir?").arg(nome)))
            return;
        usercontrol::excluiPerfil(m_form.userControl().Conexao(), id);
        volta(0);
    });
}

void TFrame_Profile::BtnAcePerClick()
{
    if (!linhaAtual())
        return;
    db::Query &q = m_form.qPerfis;
    const int id = inteiro(q, "IDUSER");
    comAviso([&] {
        m_form.abreDireitos(id, false, texto(q, "NOME"), 0);
        volta(id);
    });
}

} // namespace tavo
