/*
 * Implements one dialog with three modes over a profile. The mode picks the heading and shows
 * either the name field, for Incluir and Alterar, or a combo of the other profiles, for Copiar.
 * That combo is filled at construction with the profile ids as item data. Gravar runs the mode's
 * database call inside comAviso and accepts only when the call returns, so a failure leaves the
 * dialog open. In Incluir mode, idPerfil afterwards gives the new profile's id.
 */
#include "frmIncluirPerfil.h"

#include "UsuariosAuxiliar.h"

#include "ui/Componentes.h"
#include "usercontrol/UserControl.h"
#include "usercontrol/UserTables.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavo {

using usercontrol::TUserControl;
using namespace usuarios;

TfrmIncluirPerfil::TfrmIncluirPerfil(TUserControl &uc, Modo modo, int idPerfil, const QString &nome, QWidget *parent)
    : QDialog(parent),
      LbDescricao(ui::rotulo(this, "LbDescricao", QString())),
      EditDescricao(ui::campo(this, "EditDescricao", 30)),
      ComboBoxPerfil(ui::componente<QComboBox>(this, "ComboBoxPerfil")),
      btGravar(ui::botao(this, "btGravar", QStringLiteral("&Gravar"))),
      btCancela(ui::botao(this, "btCancela", QStringLiteral("Cancelar"))),
      m_uc(uc),
      m_modo(modo),
      m_id(idPerfil)
{
    setObjectName(QStringLiteral("frmIncluirPerfil"));
    setWindowTitle(QStringLiteral("Perfil de Usuários"));
    montaTela();
    EditDescricao->setText(nome);
    if (modo == Modo::Copiar)
        listaOutrosPerfis();
}

void TfrmIncluirPerfil::montaTela()
{
    static const QString titulos[] = {QStringLiteral("Adicionar Perfil"), QStringLiteral("Alterar Perfil"),
                                      QStringLiteral("Selecione o Perfil para Copiar")};
    // The titles are indexed by the enum's order: Incluir 0, Alterar 1, Copiar 2.
    LbDescricao->setText(titulos[int(m_modo)]);
    const bool copia = m_modo == Modo::Copiar;
    ComboBoxPerfil->setVisible(copia);
    EditDescricao->setVisible(!copia);
    auto *nome = new QLabel(QStringLiteral("Nome :"), this);
    nome->setVisible(!copia);
    connect(btGravar, &QPushButton::clicked, this, &TfrmIncluirPerfil::btGravarClick);
    connect(btCancela, &QPushButton::clicked, this, &QDialog::reject);
    btGravar->setDefault(true);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(LbDescricao);
    tudo->addLayout(linha({nome, EditDescricao, ComboBoxPerfil}));
    tudo->addLayout(linha({btGravar, btCancela}, true));
}

// The source is kept by its id: two profiles may share a name.
void TfrmIncluirPerfil::listaOutrosPerfis()
{
    for (const auto &[id, nome] : usercontrol::outrosPerfis(m_uc.Conexao(), m_id))
        ComboBoxPerfil->addItem(nome, id);
    // No profile starts selected, so Gravar in Copiar mode does nothing until one is picked.
    ComboBoxPerfil->setCurrentIndex(-1);
}

void TfrmIncluirPerfil::btGravarClick()
{
    comAviso([this] {
        if (m_modo == Modo::Copiar) {
            if (ComboBoxPerfil->currentIndex() < 0)
                return;
            // Copies the rights of the picked profile into m_id, the profile this dialog was
            // opened for.
            usercontrol::copiaDireitos(m_uc.Conexao(), m_uc.Settings.ApplicationID, ComboBoxPerfil->currentData().toInt(), m_id);
        } else if (m_modo == Modo::Alterar) {
            usercontrol::renomeiaPerfil(m_uc.Conexao(), m_id, EditDescricao->text());
        } else {
            m_id = usercontrol::incluiPerfil(m_uc.Conexao(), EditDescricao->text());
        }
        accept();
    });
}

} // namespace tavo
