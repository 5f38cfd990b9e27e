#include "CadastroPessoa.h"

#include "Dados.h"

namespace tavo {

void IncluiPessoa(TDados &, const QString &) {}

void AlteraPessoa(TDados &, int) {}

TCadastroPessoa::TCadastroPessoa(TDados &dados) : qryEndereco(dados.Conexao), qryContato(dados.Conexao), m_dados(dados) {}

db::Query &TCadastroPessoa::pessoa() { return m_dados.qryPessoas; }
void TCadastroPessoa::abre() {}
std::optional<RecusaPessoa> TCadastroPessoa::verifica() { return std::nullopt; }
std::optional<RecusaPessoa> TCadastroPessoa::grava() { return std::nullopt; }
void TCadastroPessoa::cancela() {}
bool TCadastroPessoa::podeEnderecoPrincipal() const { return false; }
bool TCadastroPessoa::podeNovoEndereco() const { return false; }
void TCadastroPessoa::enderecoPrincipal() {}
void TCadastroPessoa::novoEndereco() {}
std::optional<RecusaPessoa> TCadastroPessoa::novoContato() { return std::nullopt; }
void TCadastroPessoa::saiuDoCelular1() {}
void TCadastroPessoa::saiuDoApelido() {}
std::optional<RecusaPessoa> TCadastroPessoa::recusaConsultaRegistro()
{
    if (!pessoa().isActive() || pessoa().fieldByName(QStringLiteral("TIPO")).asString() != QStringLiteral("JURÍDICA"))
        return RecusaPessoa{QStringLiteral("Não é possivel buscar informações de pessoas físicas!"), QStringLiteral("CNPJ")};
    return std::nullopt;
}
void TCadastroPessoa::preencheComCep(const EnderecoCep &, bool) {}
void TCadastroPessoa::preencheComRegistro(const TPessoa &) {}

} // namespace tavo
