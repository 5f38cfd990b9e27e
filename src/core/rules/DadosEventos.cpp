/*
 * Wires the events of the data module's back-office datasets: their SQL and update tables, key
 * numbering, commits after writes, defaults for new rows, derived display columns and datasets
 * that reopen others. TDados::ligaEventos is the single entry point; each liga* helper only
 * assigns handlers, which run later whenever a dataset is opened, inserted into, posted or
 * deleted. Handlers capture the TDados by reference, and two of its members carry state across
 * events: m_referenciaDaChave from a person's before-post to its after-post, and m_emailSenhaLida
 * from the start of a settings edit to its posts. Assigning a handler replaces any handler already
 * on that event, so the one place that needs two behaviours, qryMesas's calculated fields, wraps
 * the earlier handler.
 */
#include "Dados.h"

#include "Abort.h"
#include "Mascaras.h"
#include "constantes/SituacaoCaixa.h"
#include "constantes/SituacaoMesa.h"
#include "constantes/SituacaoOrcamento.h"
#include "sys/Clock.h"

#include <QDir>
#include <QHash>

#include <optional>
#include <vector>

namespace tavo {

namespace {

using db::Query;

// One default for a new row: the column it goes into and the value written there.
struct Padrao
{
    const char *coluna;
    db::Value valor;
};

db::Value txt(const char *t)
{
    return QString::fromUtf8(t);
}

db::Value num(std::int64_t n)
{
    return n;
}

db::Field &campo(Query &q, const char *nome)
{
    return q.fieldByName(QString::fromLatin1(nome));
}

// Writes each default in list order, so a column named twice keeps its last value; a column
// missing from the dataset is looked up all the same, so a list must only name columns of the
// dataset it is applied to.
void aplica(Query &q, const std::vector<Padrao> &padroes)
{
    for (const Padrao &p : padroes)
        campo(q, p.coluna).setValue(p.valor);
}

// A value of the company row the program works for.
db::Value daEmpresa(TDados &d, const char *coluna)
{
    // Reads whatever row qryEmpresa is on at the moment of the call, so new rows take the company
    // and state of that current row.
    return campo(d.qryEmpresa, coluna).value();
}

// Each handler is assigned with =, so it replaces any afterPost the dataset had before; the commit
// runs after every successful post of these datasets.
void comitaAoGravar(TDados &d, std::initializer_list<Query *> consultas)
{
    for (Query *q : consultas)
        q->afterPost = [&d](Query &) { d.Conexao.commit(); };
}

void comitaAoExcluir(TDados &d, std::initializer_list<Query *> consultas)
{
    for (Query *q : consultas)
        q->afterDelete = [&d](Query &) { d.Conexao.commit(); };
}

// The key comes from the table's generator when the row is written.
void numera(Query &q)
{
    q.setNumberedKey(QStringLiteral("CODIGO"));
}

// Keys shown as soon as a new row starts, from the same generator: the row is written with it.
void chaveAoCriar(TDados &d, Query &q, const QString &tabela)
{
    // Takes the next number straight away so the user sees the key while still typing the row.
    campo(q, "CODIGO").setAsInteger(d.Numerador(tabela));
}

// Closing first makes the next open read the table again; a dataset with an empty statement is
// only closed and stays closed.
void reabre(Query &q)
{
    q.close();
    if (!q.sql().isEmpty())
        q.open();
}

// ---- the datasets of the back office --------------------------------------------------------

void prepara(Query &q, const char *sql, const char *tabela = nullptr)
{
    // With a table name the dataset also gets an update table; without one, as for qryFornecedor
    // and qryProd, none is set.
    q.setSql(QString::fromLatin1(sql));
    if (tabela)
        q.setUpdateTable(QString::fromLatin1(tabela));
}

void preparaConsultas(TDados &d)
{
    prepara(d.qryGrupo, "select * from GRUPO order by DESCRICAO", "GRUPO");
    prepara(d.qryUnidade, "select * from UNIDADE order by CODIGO", "UNIDADE");
    prepara(d.qryFornecedor, "select CODIGO, RAZAO, FANTASIA, CNPJ from PESSOA where FORN = 'S' order by RAZAO");
    prepara(d.qryProdutos, "select * from PRODUTO order by DESCRICAO", "PRODUTO");
    // Its :id is bound to the company's CODIGO by qryItensO's beforeOpen in ligaCadeias.
    prepara(d.qryProd, "select CODIGO, DESCRICAO, UNIDADE, PR_VENDA from PRODUTO where EMPRESA = :id order by DESCRICAO");
    prepara(d.qryItensO, "select * from ORCAMENTO_ITEM", "ORCAMENTO_ITEM");
    prepara(d.qryEntregador, "select * from ENTREGADOR order by NOME", "ENTREGADOR");
    prepara(d.qryPlano, "select * from PLANO order by DESCRICAO", "PLANO");
    prepara(d.qryCR, "select * from CRECEBER where FKEMPRESA = :empresa order by DTVENCIMENTO, CODIGO", "CRECEBER");
    // Its :id is bound to the current receivable's CODIGO by qryCR's afterOpen in ligaCadeias.
    prepara(d.qryCRRecebimento, "select * from CRRECEBIMENTO where FK_CRECEBER = :id", "CRRECEBIMENTO");
    prepara(d.qryCP, "select * from CPAGAR", "CPAGAR");
    prepara(d.qryFPG, "select * from FORMA_PAGAMENTO order by DESCRICAO", "FORMA_PAGAMENTO");
    prepara(d.qryTransp, "select * from TRANSPORTADORA order by CODIGO", "TRANSPORTADORA");
    prepara(d.qryMotorista, "select * from TRANSPORTADORA_MOTORISTA where FK_TRANSPORTADORA = :id order by CODIGO",
            "TRANSPORTADORA_MOTORISTA");
    prepara(d.qryFichaCliente, "select * from PESSOA_CONTA where FKEMPRESA = :empresa order by CODIGO", "PESSOA_CONTA");
    prepara(d.qryVersao, "select * from VERSAO", "VERSAO");
    prepara(d.qryEtiqueta, "select * from ETIQUETAS order by CODIGO", "ETIQUETAS");
    prepara(d.qryEtq_Campos, "select * from ETIQUETA_CAMPOS where FK_ETIQUETAS = :id order by CODIGO", "ETIQUETA_CAMPOS");
    prepara(d.qryEtq_impressao, "select * from ETIQUETAS where CODIGO = :id", "ETIQUETAS");
    prepara(d.qryContas, "select * from CONTAS order by DESCRICAO", "CONTAS");
    prepara(d.qryOrcamento, "select * from ORCAMENTO order by CODIGO", "ORCAMENTO");
    prepara(d.qryVeiculos_Reboque, "select * from VEICULOS_REBOQUE order by CODIGO", "VEICULOS_REBOQUE");
    prepara(d.qrySped_Config, "select * from SPED_CONFIG where FK_EMPRESA = :empresa", "SPED_CONFIG");
}

// ---- keys and commits -----------------------------------------------------------------------

void ligaChaves(TDados &d)
{
    // Each of these takes CODIGO from its table's generator when the row is written.
    numera(d.qryNFCE_M);
    numera(d.QRYNFCE_D);
    numera(d.qryGrupo);
    numera(d.qryTransp);
    numera(d.qryMotorista);
    // PESSOA_CONTA's key is required, so the customer sheet numbers it as qryCC does.
    numera(d.qryFichaCliente);
    numera(d.qryIdiomas);
    numera(d.qryEtiqueta);
    numera(d.qryEtq_Campos);
    numera(d.qryVeiculos_Reboque);
    // qryIdiomas and qryEtiqueta also number the row as soon as it is created, from the same
    // generator.
    d.qryIdiomas.onNewRecord = [&d](Query &q) { chaveAoCriar(d, q, QStringLiteral("IDIOMAS")); };
    d.qryEtiqueta.onNewRecord = [&d](Query &q) { chaveAoCriar(d, q, QStringLiteral("ETIQUETAS")); };
}

void ligaCommits(TDados &d)
{
    // Every post of these datasets is committed at once, so a row saved in one screen is visible
    // to other connections without a separate save step.
    comitaAoGravar(d, {&d.qryNFCE_M, &d.qryGrupo, &d.qryEntregador, &d.qryPlano, &d.qryCR, &d.qryCP,
                       &d.qryVendedor, &d.qryFPG, &d.qryTransp, &d.qryMotorista, &d.qryTelas, &d.qryIdiomas,
                       &d.qryFichaCliente, &d.qryParametro, &d.qryVersao, &d.qryEtiqueta, &d.qryEtq_Campos,
                       &d.qryEtq_impressao});
    comitaAoExcluir(d, {&d.qryNFCE_M, &d.qryTelas, &d.qryFichaCliente, &d.qryParametro, &d.qryVersao,
                        &d.qryMotorista});
    // Pending work is committed before a settings row is deleted, not after the delete.
    d.qryConfig.beforeDelete = [&d](Query &) { d.Conexao.commit(); };
}

// ---- customers ------------------------------------------------------------------------------

void novaPessoa(TDados &d, Query &q)
{
    // The key is taken at once because REFERENCIA may be filled from it before the row is posted.
    chaveAoCriar(d, q, QStringLiteral("PESSOA"));
    // Built once for the whole program and shared by every new person row.
    static const std::vector<Padrao> padroes{
        {"ATIVO", txt("S")}, {"CLI", txt("S")}, {"FORN", txt("N")}, {"FAB", txt("N")}, {"IE", txt("")},
        {"FUN", txt("N")}, {"ADM", txt("N")}, {"LIMITE", Currency()}, {"ISENTO", txt("2")},
        {"SALARIO", Currency()}, {"CCF", txt("N")}, {"SPC", txt("N")}, {"TRAN", txt("N")},
        {"FATURA", txt("N")}, {"CHEQUE", txt("N")}};
    aplica(q, padroes);
    // Company, state and city come from qryEmpresa's current row, so a new customer starts in the
    // company's own city.
    campo(q, "EMPRESA").setValue(daEmpresa(d, "CODIGO"));
    campo(q, "UF").setValue(daEmpresa(d, "UF"));
    campo(q, "DT_CADASTRO").setAsDate(Clock::today());
    campo(q, "CODMUN").setValue(daEmpresa(d, "ID_CIDADE"));
    campo(q, "MUNICIPIO").setValue(daEmpresa(d, "CIDADE"));
}

// REFERENCIA follows the key when the user typed none; no text holds control characters.
void pessoaAntesDeGravar(TDados &d, Query &q, bool &referenciaDaChave)
{
    LimparControles(q);  // names, addresses and phones are kept without control characters
    const bool inserindo = q.state() == Query::State::Insert;
    // A row whose key was cleared before posting gets a fresh number here, so CODIGO is never null
    // at insert.
    if (inserindo && campo(q, "CODIGO").isNull())
        chaveAoCriar(d, q, QStringLiteral("PESSOA"));
    db::Field &referencia = campo(q, "REFERENCIA");
    // The flag is set only for inserts: an edited row with an empty REFERENCIA also gets the key
    // copied in, but it is never corrected after the post.
    referenciaDaChave = inserindo && referencia.isNull();
    if (referencia.isNull())
        referencia.setValue(campo(q, "CODIGO").value());
}

// When another terminal took the key in between, the insert got the next one: the reference
// taken from the old key follows it.
void pessoaAposGravar(TDados &d, Query &q, bool &referenciaDaChave)
{
    // Example: the row was filled with CODIGO 120, so REFERENCIA became 120; if the insert stored
    // 121, the two differ and REFERENCIA is rewritten to 121.
    const bool corrige = referenciaDaChave
                         && campo(q, "REFERENCIA").asInteger() != campo(q, "CODIGO").asInteger();
    // Cleared before the nested edit and post, whose beforePost sees an Edit state and keeps the
    // flag false, so the correction never repeats itself.
    referenciaDaChave = false;
    if (corrige) {
        q.edit();
        campo(q, "REFERENCIA").setValue(campo(q, "CODIGO").value());
        q.post();
    }
    // Commits the insert, or the insert plus its correction; the nested post also commits through
    // this same handler.
    d.Conexao.commit();
}

void ligaPessoas(TDados &d, bool &referenciaDaChave)
{
    numera(d.qryPessoas);
    d.qryPessoas.onNewRecord = [&d](Query &q) { novaPessoa(d, q); };
    d.qryPessoas.beforePost = [&d, &referenciaDaChave](Query &q) { pessoaAntesDeGravar(d, q, referenciaDaChave); };
    d.qryPessoas.afterPost = [&d, &referenciaDaChave](Query &q) { pessoaAposGravar(d, q, referenciaDaChave); };
}

// ---- settings row ---------------------------------------------------------------------------

void novoParametro(TDados &d, Query &q)
{
    // Defaults of a new settings row, shared by every call; the texts of ATUALIZARXML and the rest
    // are "S"/"N" flags.
    static const std::vector<Padrao> padroes{
        {"AMBIENTE", num(1)}, {"TIPO_EMISSAO", num(4)}, {"FORMAEMISSAO", num(0)}, {"MODELODF", num(1)},
        {"VERSAODF", num(3)}, {"VERSAOQRCODE", num(2)}, {"VERSAONFE", num(3)}, {"SSL_TIPO", num(5)},
        {"CRYPTLIB", txt("3")}, {"HTTPLIB", txt("2")}, {"XMLSIGN", txt("4")}, {"SERIE", txt("1")},
        {"SERIE_NFE", num(1)}, {"AGUARDAR", num(5)}, {"INTERVALO", num(10)}, {"TENTATIVAS", num(5)},
        {"ATUALIZARXML", txt("S")}, {"VISUALIZAERROSCHEMA", txt("N")}, {"RETIRARACENTOS", txt("S")},
        {"SALVARGERAL", txt("N")}, {"VISUALIZAR", txt("N")}, {"SALVARSOAP", txt("N")},
        {"AJUSTARAUTO", txt("S")}, {"SALVARARQUIVO", txt("N")}, {"PASTAMENSAL", txt("S")},
        {"LITERAL", txt("N")}, {"EMISSAOPATHNFE", txt("N")}, {"SALVARPATHEVENTO", txt("N")},
        {"SEPARARPORCNPJ", txt("S")}, {"SEPARARPORMODELO", txt("N")}, {"EMAILSSL", txt("N")},
        {"FAZENTREGA", txt("N")},
        {"FORMATOALERTA", txt("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.")},
        {"PESQUISA", txt("DESCRIÇÃO")}, {"CLIENTE_PADRAO", num(1)}, {"VENDEDOR_PADRAO", num(1)}};
    // Folder columns paired with paths relative to the program folder.
    static const std::vector<std::pair<const char *, const char *>> pastas{
        {"PATHSALVAR", "NFCe/xml"}, {"PATHSCHEMAS", "Schemas/NFe"}, {"PATHNFE", "NFCe/enviadas"},
        {"PATHCAN", "NFCe/Cancelamento"}, {"PATHINUTI", "NFCe/Inutilizacao"}, {"PATHEVENTO", "NFCe/Evento"},
        {"PATHPDF", "NFCe/PDF"}, {"PATHSCHEMAS_NFE", "Schemas/NFe"}, {"PATHCCE_NFE", "NFE/CCe"},
        {"PATHCAN_NFE", "NFE/Cancelamento"}, {"PATHINUTI_NFE", "NFE/Inutilizacao"},
        {"PATHEVENTO_NFE", "NFE/Evento"}, {"PATHPDF_NFE", "NFE/PDF"}, {"PATHSALVARNFE", "NFE/Xml"},
        {"PATHENVIADA_NFE", "NFE/enviadas"}};
    campo(q, "EMPRESA").setValue(daEmpresa(d, "CODIGO"));
    campo(q, "UF").setValue(daEmpresa(d, "UF"));
    aplica(q, padroes);
    const QDir programa(d.programDir());
    // Each path is made absolute under the program folder, e.g. "NFCe/xml" becomes that folder
    // plus "/NFCe/xml".
    for (const auto &[coluna, pasta] : pastas)
        campo(q, coluna).setAsString(programa.filePath(QString::fromLatin1(pasta)));
}

void validaCodigoAtivacao(db::Field &f)
{
    // Leading and trailing spaces do not count: "  1234567 " trims to seven characters and is
    // refused with this message.
    if (f.asString().trimmed().size() < 8)
        throw std::runtime_error("Tamanho do código de ativação não pode ter menos de oito caracteres!");
}

// The password is enciphered once, when it was typed in this edit; a stored cipher text is
// never enciphered again.
void cifraSenha(Query &q, db::Value &senhaLida)
{
    db::Field &senha = campo(q, "EMAILSENHA");
    // Skips an empty password and one still equal to what was read when the edit began, which is
    // already the stored cipher text.
    if (senha.asString().isEmpty() || senha.value() == senhaLida)
        return;
    senha.setAsString(TDados::Crypt(QStringLiteral("C"), senha.asString()));
    // Remembers the cipher text, so a second post in the same edit sees an unchanged value and
    // does not encipher it twice.
    senhaLida = senha.value();
}

void ligaConfig(TDados &d, db::Value &senhaLida)
{
    d.qryConfig.onNewRecord = [&d, &senhaLida](Query &q) {
        // A new row has no stored password, so any value typed in is enciphered.
        senhaLida = db::Value();
        novoParametro(d, q);
    };
    d.qryConfig.afterEdit = [&senhaLida](Query &q) { senhaLida = campo(q, "EMAILSENHA").value(); };
    d.qryConfig.beforePost = [&senhaLida](Query &q) { cifraSenha(q, senhaLida); };
    // The validator is attached to the field anew every time the dataset opens.
    d.qryConfig.afterOpen = [](Query &q) { campo(q, "CODIGO_ATIVACAO").onValidate = validaCodigoAtivacao; };
}

// ---- company and terminal -------------------------------------------------------------------

struct Estado
{
    QString uf;
    std::int64_t codigo = 0;
};

// Looks the city up by its CODIGO; an unknown city gives no value and callers leave the state
// fields as they are.
std::optional<Estado> estadoDaCidade(TDados &d, const db::Value &cidade)
{
    Query q(d.Conexao);
    q.setSql(QStringLiteral("select UF, CODUF from CIDADE where CODIGO = :CIDADE"));
    q.paramByName(QStringLiteral("CIDADE")).setValue(cidade);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    // Field 0 is UF and field 1 is CODUF, in the order of the select.
    return Estado{q.field(0).asString(), q.field(1).asInteger()};
}

// The state follows the city the row now names, not the one it was read with.
void cidadeDaEmpresaMudou(TDados &d, db::Field &f)
{
    // Runs on each change of ID_CIDADE, before the row is posted, so the visible state columns
    // follow the new city at once.
    const auto estado = estadoDaCidade(d, f.value());
    if (!estado)
        return;
    campo(d.qryEmpresa, "UF").setAsString(estado->uf);
    campo(d.qryEmpresa, "VIRTUAL_UF").setAsString(estado->uf);
    campo(d.qryEmpresa, "VIRTUAL_ID_UF").setAsInteger(estado->codigo);
}

void empresaAntesDeGravar(TDados &d, Query &q)
{
    // Fills ID_UF from the city being saved; with an unknown city ID_UF keeps whatever it had.
    if (const auto estado = estadoDaCidade(d, campo(q, "ID_CIDADE").value()))
        campo(q, "ID_UF").setAsInteger(estado->codigo);
}

void novaEmpresa(Query &q)
{
    static const std::vector<Padrao> padroes{
        {"ID_UF", num(15)}, {"ID_CIDADE", num(1505502)}, {"USU_CAD", num(0)}, {"USU_ATU", num(0)},
        {"ID_PLANO_TRANSFERENCIA_C", num(3)}, {"ID_PLANO_TRANSFERENCIA_D", num(4)}, {"ID_CAIXA_GERAL", num(1)},
        {"ID_PLANO_VENDA", num(2)}, {"ID_PLANO_TAXA_CARTAO", num(8)}, {"ID_PLANO_CONTA_DEVOLUCAO", num(9)},
        {"ID_PLA_CONTA_FICHA_CLI", num(10)}, {"ID_PLANO_CONTA_RETIRADA", num(11)}, {"CRT", num(1)},
        {"CFOP", txt("5102")}, {"CSOSN", txt("102")}, {"CST_ICMS", txt("041")}, {"CST_ENTRADA", txt("07")},
        {"CST_SAIDA", txt("07")}, {"CST_IPI", txt("53")}, {"ALIQ_ICMS", Currency()}, {"ALIQ_PIS", Currency()},
        {"ALIQ_COF", Currency()}, {"ALIQ_IPI", Currency()}, {"LIMITE_DIARIO", num(1)},
        {"PRAZO_MAXIMO", num(1)}, {"N_INICIAL_NFCE", num(1)}, {"N_INICIAL_NFE", num(1)},
        {"EMPRESA_PADRAO", num(1)}, {"RECIBO_VIAS", txt("N")}, {"BLOQUEAR_ESTOQUE_NEGATIVO", txt("S")},
        {"USA_PDV", txt("S")}, {"EXIBE_RESUMO_CAIXA", txt("S")}, {"CHECA_ESTOQUE_FISCAL", txt("S")},
        {"CAIXA_RAPIDO", txt("S")}, {"IMP_F5", txt("N")}, {"IMP_F6", txt("N")},
        {"MOSTRA_RESUMO_CAIXA", txt("N")}, {"RECOLHE_FCP", txt("N")}, {"CAIXA_UNICO", txt("N")},
        {"BLOQUEAR_PRECO", txt("N")}, {"ENVIAR_EMAIL_NFE", txt("N")}, {"LANCAR_CARTAO_CREDITO", txt("N")},
        {"TABELA_PRECO", txt("N")}, {"EXCLUI_PDV", txt("N")}, {"DESCONTO_PROD_PROMO", txt("N")},
        {"TRANSPORTADORA", txt("N")}, {"VENDA_SEMENTE", txt("N")}, {"INFORMAR_GTIN", txt("N")},
        {"DELIVERY", txt("N")}, {"RESTAURANTE", txt("N")},
        {"OBSFISCO", txt("I - \"DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES NACIONAL\"; "
                         "e II - \"NÃO GERA DIREITO A CRÉDITO FISCAL DE ISS E DE IPI\".")},
        {"OBS_CARNE", txt("OBRIGADO PELA PREFERÊNCIA!")}};
    // The founding date starts as the moment the row is created.
    campo(q, "FUNDACAO").setAsDateTime(Clock::now());
    aplica(q, padroes);
}

void novoTerminal(TDados &d, Query &q)
{
    const Currency margem = Currency::fromScaled(7, 1);
    // Not static, unlike the other default lists, because it is built from the local margem.
    const std::vector<Padrao> padroes{
        {"MARGEM_ESQUERDA", margem}, {"MARGEM_DIREITA", margem}, {"MARGEM_INFERIOR", margem},
        {"MARGEM_SUPERIOR", margem}, {"LARGURA_BOBINA", num(302)}, {"TAMANHO_FONTE", num(8)},
        {"LINHAS_ENTRE_CUPOM", txt("5")}, {"ESPACO_ENTRE_LINHAS", txt("0")}};
    // The terminal belongs to the company on qryEmpresa's current row.
    campo(q, "EMPRESA").setValue(daEmpresa(d, "CODIGO"));
    aplica(q, padroes);
}

void ligaEmpresaETerminal(TDados &d)
{
    d.qryEmpresa.onNewRecord = [](Query &q) { novaEmpresa(q); };
    d.qryEmpresa.beforePost = [&d](Query &q) { empresaAntesDeGravar(d, q); };
    d.qryEmpresa.afterOpen = [&d](Query &q) {
        // The change handler is attached anew every time the company dataset opens.
        campo(q, "ID_CIDADE").onChange = [&d](db::Field &f) { cidadeDaEmpresaMudou(d, f); };
    };
    d.qryTerminal.onNewRecord = [&d](Query &q) { novoTerminal(d, q); };
}

// ---- display columns ------------------------------------------------------------------------

void situacaoVirtual(Query &q, QHash<QString, QString> textos)
{
    // Adds a calculated 20-character column that is filled on each record calculation.
    q.addCalculatedField(QStringLiteral("VIRTUAL_SITUACAO"), db::FieldType::String, 20);
    q.onCalcFields = [textos](Query &ds) {
        // The map is copied into the handler; a SITUACAO with no entry in it shows an empty
        // column.
        campo(ds, "VIRTUAL_SITUACAO").setAsString(textos.value(campo(ds, "SITUACAO").asString()));
    };
}

void ligaExibicao(TDados &d)
{
    const QString aberto = QStringLiteral("ABERTO"), fechado = QStringLiteral("FECHADO");
    // The keys are the stored texts of each situation, and the values are the words shown to the
    // user.
    situacaoVirtual(d.qryContas, {{Texto(SituacaoCaixa::Aberto), aberto}, {Texto(SituacaoCaixa::Fechado), fechado}});
    situacaoVirtual(d.qryOrcamento, {{Texto(SituacaoOrcamento::Aberto), aberto},
                                     {Texto(SituacaoOrcamento::Fechado), fechado},
                                     {Texto(SituacaoOrcamento::Cancelado), QStringLiteral("CANCELADO")}});
    situacaoVirtual(d.qryMesas, {{Texto(SituacaoMesa::Livre), QStringLiteral("LIVRE")},
                                 {Texto(SituacaoMesa::Ocupada), QStringLiteral("OCUPADA")}});
    // Must come after situacaoVirtual on qryMesas: the handler below captures the one it set and
    // calls it first.
    d.qryMesas.addCalculatedField(QStringLiteral("VIRTUAL_MESA"), db::FieldType::String, 20);
    d.qryMesas.onCalcFields = [situacao = d.qryMesas.onCalcFields](Query &q) {
        situacao(q);
        // The number is padded to three digits: CODIGO 7 shows as "MESA 007", while 1234 shows as
        // "MESA 1234".
        campo(q, "VIRTUAL_MESA").setAsString(
            QStringLiteral("MESA %1").arg(campo(q, "CODIGO").asInteger(), 3, 10, QLatin1Char('0')));
    };
}

// ---- opening chains -------------------------------------------------------------------------

void ligaCadeias(TDados &d)
{
    // Opening the product list first reloads its group, unit and supplier lookups, so rows added
    // elsewhere appear there.
    d.qryProdutos.beforeOpen = [&d](Query &) {
        reabre(d.qryGrupo);
        reabre(d.qryUnidade);
        reabre(d.qryFornecedor);
    };
    d.qryItensO.beforeOpen = [&d](Query &) {
        d.qryProd.close();
        // The parameter is changed while the dataset is closed and takes effect on the open that
        // follows.
        d.qryProd.paramByName(QStringLiteral("id")).setValue(daEmpresa(d, "CODIGO"));
        d.qryProd.open();
    };
    d.qryCR.afterOpen = [&d](Query &q) {
        d.qryCRRecebimento.close();
        // Uses the row qryCR is on right after opening, its first receivable; an empty qryCR gives
        // a null :id.
        d.qryCRRecebimento.paramByName(QStringLiteral("id")).setValue(campo(q, "CODIGO").value());
        d.qryCRRecebimento.open();
    };
    d.qryCP.afterOpen = [&d](Query &) { reabre(d.qryCPPagamento); };
}

// ---- back-office defaults -------------------------------------------------------------------

void formaDePagamentoAntesDeGravar(Query &q)
{
    // A null interval becomes 0 and null instalments become 1, so a payment method always posts
    // with both set.
    if (campo(q, "INTERVALO").isNull())
        campo(q, "INTERVALO").setAsInteger(0);
    if (campo(q, "PARCELAS").isNull())
        campo(q, "PARCELAS").setAsInteger(1);
    // DIAS mirrors INTERVALO: an interval of 30 stores DIAS 30.
    campo(q, "DIAS").setValue(campo(q, "INTERVALO").value());
}

void novoReboque(TDados &d, Query &q)
{
    chaveAoCriar(d, q, QStringLiteral("VEICULOS_REBOQUE"));
    // The plate is copied only when the tractor dataset is open; otherwise PLACA_CAVALO starts
    // empty.
    if (d.qryVeiculos_cavalo.isActive())
        campo(q, "PLACA_CAVALO").setValue(campo(d.qryVeiculos_cavalo, "PLACA").value());
}

void postaSeEditando(Query &q)
{
    if (q.isEditing())
        q.post();
}

// The label designer takes at most five fields per label.
void antesDeNovoCampoDeEtiqueta(TDados &d, Query &q)
{
    // Posts a pending label edit first, so the new field row copies the label's saved CODIGO.
    postaSeEditando(d.qryEtiqueta);
    // qryEtq_Campos holds only the fields of one label (its :id filter), so with five rows already
    // there the sixth insert stops here through Abort().
    if (q.recordCount() >= 5)
        Abort();
}

void campoDaEtiqueta(Query &q)
{
    static const QHash<QString, QString> campos{
        {QStringLiteral("CÓDIGO"), QStringLiteral("FK_PRODUTO")},
        {QStringLiteral("DESCRIÇÃO"), QStringLiteral("DESCRICAO")},
        {QStringLiteral("CÓDIGO DE BARRA"), QStringLiteral("CODBARRA")},
        {QStringLiteral("REFERÊNCIA"), QStringLiteral("REFERENCIA")},
        {QStringLiteral("PREÇO"), QStringLiteral("PR_VENDA")},
        {QStringLiteral("PREÇO ATACADO"), QStringLiteral("PRECO_ATACADO")},
        {QStringLiteral("UNIDADE"), QStringLiteral("UNIDADE")},
        {QStringLiteral("GRUPO"), QStringLiteral("GRUPO")},
        {QStringLiteral("LOCALIZAÇÃO"), QStringLiteral("LOCALIZACAO")}};
    // Turns the description the user picked into its product column, e.g. "PREÇO" into PR_VENDA;
    // an unknown description leaves CAMPO as it was.
    const auto achado = campos.constFind(campo(q, "DESCRICAO").asString());
    if (achado != campos.constEnd())
        campo(q, "CAMPO").setAsString(*achado);
}

void ligaRetaguarda(TDados &d)
{
    d.qryFPG.beforePost = formaDePagamentoAntesDeGravar;
    d.qrySped_Config.onNewRecord = [&d](Query &q) {
        campo(q, "FK_EMPRESA").setValue(daEmpresa(d, "CODIGO"));
        // The settings row records the company and the user who created it.
        campo(q, "FK_USUARIO").setAsInteger(d.idUsuario);
    };
    d.qryVeiculos_Reboque.onNewRecord = [&d](Query &q) { novoReboque(d, q); };
    // Posts the carrier being edited before a driver is added, so the driver below copies the
    // carrier's saved CODIGO.
    d.qryMotorista.beforeInsert = [&d](Query &) { postaSeEditando(d.qryTransp); };
    d.qryMotorista.onNewRecord = [&d](Query &q) {
        campo(q, "FK_TRANSPORTADORA").setValue(campo(d.qryTransp, "CODIGO").value());
    };
    d.qryEtq_Campos.beforeInsert = [&d](Query &q) { antesDeNovoCampoDeEtiqueta(d, q); };
    d.qryEtq_Campos.onNewRecord = [&d](Query &q) {
        chaveAoCriar(d, q, QStringLiteral("ETIQUETA_CAMPOS"));
        campo(q, "FK_ETIQUETAS").setValue(campo(d.qryEtiqueta, "CODIGO").value());
    };
    // Sets CAMPO from DESCRICAO on every post, so editing the description also moves the column.
    d.qryEtq_Campos.beforePost = campoDaEtiqueta;
}

} // namespace

// Runs each wiring step once, in this order; ligaCaixa comes first and sets up the till datasets
// (qryCaixa, qryTransf, qryCC).
void TDados::ligaEventos()
{
    ligaCaixa();
    preparaConsultas(*this);
    ligaChaves(*this);
    ligaCommits(*this);
    // The member passed here must stay alive as long as these handlers, which it does as a member
    // of this TDados.
    ligaPessoas(*this, m_referenciaDaChave);
    // m_emailSenhaLida holds the stored password between afterEdit and beforePost of the settings
    // row.
    ligaConfig(*this, m_emailSenhaLida);
    ligaEmpresaETerminal(*this);
    ligaExibicao(*this);
    ligaCadeias(*this);
    ligaRetaguarda(*this);
}

} // namespace tavo
