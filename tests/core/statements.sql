-- Every SQL statement the program runs that is written out as text (and the ones it
-- builds from a fixed shape), prepared against db/schema.sql by the schema test so that a
-- missing or misspelt column fails there and not in a window. Blocks end with ";;".
-- Where the program pastes a value into the text, the value stands here as a parameter.

-- ==== Start-up, data module, users, settings ====

-- qryEmpresa; described (all columns of EMPRESA left-joined with CIDADE for CODUF as VIRTUAL_ID_UF and UF as VIRTUAL_UF; no condition, no order)
select EMPRESA.*, CIDADE.CODUF as VIRTUAL_ID_UF, CIDADE.UF as VIRTUAL_UF from EMPRESA left join CIDADE on CIDADE.CODIGO = EMPRESA.ID_CIDADE
;;

-- qryParametro
select * from config
;;

-- qryConfig; described (ID small integer, stored value 1)
select * from VENDAS_PARAMETROS where EMPRESA = :ID
;;

-- qryTerminal (ChecaPDV, main window); described
select * from VENDAS_TERMINAIS where NOME = :nome order by NOME
;;

-- qryPessoas; described (stored value 1)
select * from PESSOA where EMPRESA = :id
;;

-- qryNFCE_M; described
select * from NFCE_MASTER where FK_VENDA = :ID
;;

-- QRYNFCE_D; described (PRODUTO.DESCRICAO joined; prefix kept so a DESCRICAO column of NFCE_DETALHE would not clash)
select NFCE_DETALHE.*, PRODUTO.DESCRICAO from NFCE_DETALHE left join PRODUTO on PRODUTO.CODIGO = NFCE_DETALHE.ID_PRODUTO where NFCE_DETALHE.FKVENDA = :NFE
;;

-- qryVdd; described
select * from VENDEDORES order by NOME
;;

-- qryVendedor; described
select * from VENDEDORES where EMPRESA = :id
;;

-- qryClientes; described (stored value of :razao is "%")
select CODIGO, RAZAO, CNPJ, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, CEP, FONE1, CELULAR1 from PESSOA where RAZAO LIKE :razao and CLI = 'S' order by RAZAO
;;

-- qryCidade; described
select * from CIDADE order by DESCRICAO
;;

-- qryPesqEmp; described
select CODIGO, FANTASIA from EMPRESA order by FANTASIA
;;

-- qryMesas; described ("ordered by the first column")
select * from MESAS order by 1
;;

-- The WhatsApp settings row (TDados::SqlConfiguracaoWhats): QueryWhatsApp, which InsereMensagemZap
-- and EstadoWhatsApp reopen, and the TFormConfiguracao WhatsApp table; described
select first 1 * from CONFIGURACAO_WHATS order by CODIGO
;;

-- qryBuscaIcms (BuscaIcms); described (whether ORIGEM is a parameter or pasted text is not said; written as a parameter)
select * from TABELA_ICMS where ORIGEM = :ORIGEM
;;

-- qryCaixa; described (description columns of PLANO and CONTAS not named by the text: DESCRICAO assumed; the company name is a dataset lookup, TENTRADA/TSAIDA are dataset aggregates)
select CAIXA.*, PLANO.DESCRICAO as VIRTUAL_PLANO, C1.DESCRICAO as VIRTUAL_CONTA, C2.DESCRICAO as VIRTUAL_CONTA2 from CAIXA left join PLANO on PLANO.CODIGO = CAIXA.FKPLANO left join CONTAS C1 on C1.CODIGO = CAIXA.FKCONTA left join CONTAS C2 on C2.CODIGO = CAIXA.FK_CONTA1 where CAIXA.EMPRESA = :id and CAIXA.EMISSAO between :data1 and :data2
;;

-- qryTransf; described
select * from CAIXA where CODIGO < -1
;;

-- qryCC; described
select * from PESSOA_CONTA where FKEMPRESA = :empresa
;;

-- Numerador, filtra "N": the key from the generator of CAIXA
select next value for GEN_CAIXA from rdb$database
;;

-- Numerador, filtra "N": the key from the generator of CONTAS_MOVIMENTO
select next value for GEN_CONTAS_MOVIMENTO from rdb$database
;;

-- Numerador, filtra "N": the key from the generator of VENDAS_FPG
select next value for GEN_VENDAS_FPG from rdb$database
;;

-- Numerador, filtra "N": the key from the generator of CRECEBER
select next value for GEN_CRECEBER from rdb$database
;;

-- Numerador, filtra "N": the key from the generator of RESUMO_CAIXA
select next value for GEN_RESUMO_CAIXA from rdb$database
;;

-- Numerador, filtra "N": the key from the generator of VENDAS_COMPOSICAO
select next value for GEN_VENDAS_COMPOSICAO from rdb$database
;;

-- Numerador, filtra "N": the key from the generator of NFCE_MASTER
select next value for GEN_NFCE_MASTER from rdb$database
;;

-- Numerador, filtra "N": the key from the generator of NFCE_DETALHE
select next value for GEN_NFCE_DETALHE from rdb$database
;;

-- Numerador, filtra "N": the key from the generator of PESSOA
select next value for GEN_PESSOA from rdb$database
;;

-- Numerador, filtra "N": the key from the generator of PESSOA_CONTATO
select next value for GEN_PESSOA_CONTATO from rdb$database
;;

-- Numerador, filtra "N": the key from the generator of ENDERECO
select next value for GEN_ENDERECO from rdb$database
;;

-- Numerador, filtra "N": the key from the generator of PESSOA_CONTA
select next value for GEN_PESSOA_CONTA from rdb$database
;;

-- Numerador, filtra "N": the key from the generator of GRUPO
select next value for GEN_GRUPO from rdb$database
;;

-- Numerador, filtra "N": the key from the generator of TRADUTOR
select next value for GEN_TRADUTOR from rdb$database
;;

-- Numerador, filtra "N": the key from the generator of IDIOMAS
select next value for GEN_IDIOMAS from rdb$database
;;

-- Numerador, filtra "N": the key from the generator of ETIQUETAS
select next value for GEN_ETIQUETAS from rdb$database
;;

-- Numerador, filtra "N": the key from the generator of ETIQUETA_CAMPOS
select next value for GEN_ETIQUETA_CAMPOS from rdb$database
;;

-- Numerador, filtra "N": the key from the generator of TRANSPORTADORA
select next value for GEN_TRANSPORTADORA from rdb$database
;;

-- Numerador, filtra "N": the key from the generator of TRANSPORTADORA_MOTORISTA
select next value for GEN_TRANSPORTADORA_MOTORISTA from rdb$database
;;

-- Numerador, filtra "N": the key from the generator of VEICULOS_REBOQUE
select next value for GEN_VEICULOS_REBOQUE from rdb$database
;;

-- Numerador, filtra "N": the key from the generator of ACERTA_ESTOQUE
select next value for GEN_ACERTA_ESTOQUE from rdb$database
;;

-- Numerador, filtra "S" (no caller in this program): the gapless number, Tabela = VENDAS_DETALHE, where = FKVENDA
select max(CODIGO) from VENDAS_DETALHE where FKVENDA = :G0
;;

-- buscafpg; described (first row; parameter vs pasted not said)
select CODIGO from FORMA_PAGAMENTO where TIPO = :tipo
;;

-- checanfce; described (first row with FK_VENDA = codigo and SITUACAO neither 'G' nor 'O'; then NUMERO > 0 is tested)
select NUMERO from NFCE_MASTER where FK_VENDA = :codigo and SITUACAO <> 'G' and SITUACAO <> 'O'
;;

-- BuscaCodigoIbge; described
select CODIGO from CIDADE where DESCRICAO = :cidade and UF = :uf
;;

-- GetParcelas; described
select DTVENCIMENTO, VALOR from CRECEBER where FK_VENDA = :codigo
;;

-- EstornaFinanceiro step 1; described
select REMESSA_ARQUIVO, ID_CBR_REMESSA_UUID from CRECEBER where FK_VENDA = :codigo
;;

-- DeletaRemessa (EstornaFinanceiro step 2), qryUpdate
update cbr_remessa set CANCELADA='S' where ID_CBR_REMESSA_UUID=:ID
;;

-- EstornaFinanceiro step 3; described
delete from CAIXA where FKVENDA = :codigo
;;

-- EstornaFinanceiro step 4; described
delete from CRECEBER where FK_VENDA = :codigo
;;

-- EstornaFinanceiro step 5; described
delete from PESSOA_CONTA where FKVENDA = :codigo
;;

-- EstornaFinanceiro step 6; described
delete from CONTAS_MOVIMENTO where FKVENDA = :codigo
;;

-- InsereCaixa, qryExecute (no caller in this program); described (an INSERT statement; column list from the text: CODIGO by Numerador, EMISSAO today, HORA_EMISSAO now, DT_CADASTRO today, SAIDA 0, FKRECEBER = IDCR, others from the parameters of the same name)
insert into CAIXA (CODIGO, EMPRESA, EMISSAO, HORA_EMISSAO, DT_CADASTRO, FKPLANO, FKCONTA, ID_USUARIO, TIPO_MOVIMENTO, FPG, DOC, HISTORICO, TRANSFERENCIA, ECARTAO, ENTRADA, SAIDA, FKRECEBER) values (:CODIGO, :EMPRESA, :EMISSAO, :HORA_EMISSAO, :DT_CADASTRO, :FKPLANO, :FKCONTA, :ID_USUARIO, :TIPO_MOVIMENTO, :FPG, :DOC, :HISTORICO, :TRANSFERENCIA, :ECARTAO, :ENTRADA, :SAIDA, :FKRECEBER)
;;

-- qryCaixaAfterPost, mirror row appended through qryTransf; described (dataset post; columns the text sets)
insert into CAIXA (CODIGO, EMISSAO, DOC, FKPLANO, FKCONTA, HISTORICO, ENTRADA, SAIDA, SALDO, FK_PAI, BLOQUEADO, FKVENDA, TRANSFERENCIA) values (:CODIGO, :EMISSAO, :DOC, :FKPLANO, :FKCONTA, :HISTORICO, :ENTRADA, :SAIDA, :SALDO, :FK_PAI, :BLOQUEADO, :FKVENDA, :TRANSFERENCIA)
;;

-- EstornaEstoque (no caller in this program)
update produto set qtd_atual = qtd_atual + :qtd, e_medio = e_medio + :qtd1 where codigo=:cod
;;

-- limpaFlagCR (no caller in this program)
update creceber set flag='N' where fkcliente=:id
;;

-- limpaFlagCP (no caller in this program)
update cpagar set flag='N' where FKFORNECE=:id
;;

-- qryTradutor; described
select * from TRADUTOR where TELA = :tela and CODIGO_IDIOMA = :codigo
;;

-- qryIdiomas; described
select * from IDIOMAS order by DESCRICAO
;;

-- qryTelas; described ("reads all rows")
select * from TELAS
;;

-- RegistraTraducao, row appended through qryTradutor; described (dataset post; TEXTO_TRADUZIDO stays empty)
insert into TRADUTOR (CODIGO, CODIGO_IDIOMA, TELA, OBJETO, TEXTO_PT_BR) values (:CODIGO, :CODIGO_IDIOMA, :TELA, :OBJETO, :TEXTO_PT_BR)
;;

-- UpdateTela, a new query on the connection
update telas set grupo=:grupo where tela=:tela
;;

-- qryPessoas new PESSOA row; described (dataset post; columns the defaults set, plus REFERENCIA := CODIGO when empty)
insert into PESSOA (CODIGO, REFERENCIA, ATIVO, CLI, EMPRESA, FORN, FAB, IE, FUN, ADM, LIMITE, ISENTO, SALARIO, CCF, SPC, TRAN, FATURA, CHEQUE, UF, DT_CADASTRO, CODMUN, MUNICIPIO) values (:CODIGO, :REFERENCIA, 'S', 'S', :EMPRESA, 'N', 'N', '', 'N', 'N', 0, '2', 0, 'N', 'N', 'N', 'N', 'N', :UF, :DT_CADASTRO, :CODMUN, :MUNICIPIO)
;;

-- qryConfig new VENDAS_PARAMETROS row (taken by CriaTerminal); described (dataset post; defaults of the text, folder columns as parameters)
insert into VENDAS_PARAMETROS (EMPRESA, UF, AMBIENTE, TIPO_EMISSAO, FORMAEMISSAO, MODELODF, VERSAODF, VERSAOQRCODE, VERSAONFE, SSL_TIPO, CRYPTLIB, HTTPLIB, XMLSIGN, SERIE, SERIE_NFE, AGUARDAR, INTERVALO, TENTATIVAS, ATUALIZARXML, VISUALIZAERROSCHEMA, RETIRARACENTOS, SALVARGERAL, VISUALIZAR, SALVARSOAP, AJUSTARAUTO, SALVARARQUIVO, PASTAMENSAL, LITERAL, EMISSAOPATHNFE, SALVARPATHEVENTO, SEPARARPORCNPJ, SEPARARPORMODELO, EMAILSSL, FAZENTREGA, FORMATOALERTA, PESQUISA, CLIENTE_PADRAO, VENDEDOR_PADRAO, PATHSALVAR, PATHSCHEMAS, PATHNFE, PATHCAN, PATHINUTI, PATHEVENTO, PATHPDF, PATHSCHEMAS_NFE, PATHCCE_NFE, PATHCAN_NFE, PATHINUTI_NFE, PATHEVENTO_NFE, PATHPDF_NFE, PATHSALVARNFE, PATHENVIADA_NFE) values (:EMPRESA, :UF, 1, 4, 0, 1, 3, 2, 3, 5, '3', '2', '4', '1', 1, 5, 10, 5, 'S', 'N', 'S', 'N', 'N', 'N', 'S', 'N', 'S', 'N', 'N', 'N', 'S', 'N', 'N', 'N', 'TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.', 'DESCRIÇÃO', 1, 1, :PATHSALVAR, :PATHSCHEMAS, :PATHNFE, :PATHCAN, :PATHINUTI, :PATHEVENTO, :PATHPDF, :PATHSCHEMAS_NFE, :PATHCCE_NFE, :PATHCAN_NFE, :PATHINUTI_NFE, :PATHEVENTO_NFE, :PATHPDF_NFE, :PATHSALVARNFE, :PATHENVIADA_NFE)
;;

-- qryEmpresa new EMPRESA row; described (dataset post; defaults of the text; OBSFISCO and OBS_CARNE as parameters because of their inner quotes)
insert into EMPRESA (ID_UF, ID_CIDADE, FUNDACAO, USU_CAD, USU_ATU, ID_PLANO_TRANSFERENCIA_C, ID_PLANO_TRANSFERENCIA_D, ID_CAIXA_GERAL, ID_PLANO_VENDA, ID_PLANO_TAXA_CARTAO, ID_PLANO_CONTA_DEVOLUCAO, ID_PLA_CONTA_FICHA_CLI, ID_PLANO_CONTA_RETIRADA, CRT, CFOP, CSOSN, CST_ICMS, CST_ENTRADA, CST_SAIDA, CST_IPI, ALIQ_ICMS, ALIQ_PIS, ALIQ_COF, ALIQ_IPI, LIMITE_DIARIO, PRAZO_MAXIMO, N_INICIAL_NFCE, N_INICIAL_NFE, EMPRESA_PADRAO, RECIBO_VIAS, BLOQUEAR_ESTOQUE_NEGATIVO, USA_PDV, EXIBE_RESUMO_CAIXA, CHECA_ESTOQUE_FISCAL, CAIXA_RAPIDO, IMP_F5, IMP_F6, MOSTRA_RESUMO_CAIXA, RECOLHE_FCP, CAIXA_UNICO, BLOQUEAR_PRECO, ENVIAR_EMAIL_NFE, LANCAR_CARTAO_CREDITO, TABELA_PRECO, EXCLUI_PDV, DESCONTO_PROD_PROMO, TRANSPORTADORA, VENDA_SEMENTE, INFORMAR_GTIN, DELIVERY, RESTAURANTE, OBSFISCO, OBS_CARNE) values (15, 1505502, :FUNDACAO, 0, 0, 3, 4, 1, 2, 8, 9, 10, 11, 1, '5102', '102', '041', '07', '07', '53', 0, 0, 0, 0, 1, 1, 1, 1, 1, 'N', 'S', 'S', 'S', 'S', 'S', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', :OBSFISCO, :OBS_CARNE)
;;

-- qryTerminal new VENDAS_TERMINAIS row ( defaults + CriaTerminal values); described (dataset post)
insert into VENDAS_TERMINAIS (EMPRESA, MARGEM_ESQUERDA, MARGEM_DIREITA, MARGEM_INFERIOR, MARGEM_SUPERIOR, LARGURA_BOBINA, TAMANHO_FONTE, LINHAS_ENTRE_CUPOM, ESPACO_ENTRE_LINHAS, NOME, IP, IMPRIME, USAGAVETA, SERIE, NVIAS, VERSAO, COLUNAS, L1, L2, L3, L4, NUMERACAO_INICIAL, TIPOIMPRESSORA, MODELO, PORTA, VELOCIDADE, EH_CAIXA, DATA_VERSAO) values (:EMPRESA, 0.7, 0.7, 0.7, 0.7, 302, 8, '5', '0', :NOME, :IP, 'S', 'N', '1', 1, 1, 42, 32, 32, 1, 1, 1, '1', 'BEMATECH', 'COM2', 115200, 'S', :DATA_VERSAO)
;;

-- CriaTerminal step 3, edit of the found terminal row; described (dataset post; keyed here by NOME since no other key is named)
update VENDAS_TERMINAIS set IP = :IP, RETAGUARDA = :RETAGUARDA where NOME = :NOME
;;

-- BuscaPlanoConta; described
select CODIGO from PLANO where CODIGO = :codigo
;;

-- LimpaCaixa
DELETE FROM CAIXA WHERE FKRECEBER=:CODIGO
;;

-- BuscaTaxaCartao; described
select sum(TAXA) from FORMA_PAGAMENTO where CODIGO = :id
;;

-- PegaNomePessoa; described
select RAZAO from PESSOA where CODIGO = :id
;;

-- AlteraDataPreco
update produto set data_preco=current_date where codigo=:codigo
;;

-- estornaserial; described ("clears DOC_SAIDA, SITUACAO and DATA_BAIXA"; null assumed)
update PRODUTO_SERIAL set DOC_SAIDA = null, SITUACAO = null, DATA_BAIXA = null where CODIGO = :idSerial
;;

-- BuscaIntervalo; described (first row)
select INTERVALO from FORMA_PAGAMENTO where TIPO = :tipo
;;

-- buscaemailPessoa; described
select EMAIL1 from PESSOA where CODIGO = :codigo
;;

-- GeraNumeroNFe; described (largest, not plus one)
select max(NUMERO) from NFE_MASTER where SERIE = :idserie and FKEMPRESA = :idEmpresa
;;

-- BuscaDescricaoProduto; described
select DESCRICAO from PRODUTO where CODIGO = :codigo
;;

-- BuscaDescricaoProdutoBarra; described
select DESCRICAO from PRODUTO where CODBARRA = :codigo
;;

-- RetornoNumeroBoleto, first read; described
select max(NBOLETO) from CRECEBER where TIPO = 'B'
;;

-- RetornoNumeroBoleto, second read; described
select NUMERO_BOLETO from CBR_CONFIG
;;

-- UpdateTipoBoleto, check; described
select NBOLETO from CRECEBER where CODIGO = :codigo
;;

-- UpdateTipoBoleto
update creceber set TIPO='B', NBOLETO=:NBOLETO where codigo=:codigo
;;

-- AjustaCamposNovos "compra", header rows; described (name column empty; person = FORNECEDOR; keyed by ID)
select C.ID, P.RAZAO from COMPRA C join PESSOA P on P.CODIGO = C.FORNECEDOR where C.NOME is null or C.NOME = ''
;;

-- AjustaCamposNovos "compra", header update; described
update COMPRA set NOME = :NOME where ID = :ID
;;

-- AjustaCamposNovos "compra", line rows; described
select distinct I.FK_PRODUTO, PR.DESCRICAO from COMPRA_ITENS I join PRODUTO PR on PR.CODIGO = I.FK_PRODUTO where I.DESCRICAO is null or I.DESCRICAO = ''
;;

-- AjustaCamposNovos "compra", line update (one per product); described
update COMPRA_ITENS set DESCRICAO = :DESCRICAO where FK_PRODUTO = :FK_PRODUTO and (DESCRICAO is null or DESCRICAO = '')
;;

-- AjustaCamposNovos "orcamento", header rows; described (row key not named: CODIGO assumed)
select O.CODIGO, P.RAZAO from ORCAMENTO O join PESSOA P on P.CODIGO = O.FK_CLIENTE where O.CLIENTE is null or O.CLIENTE = ''
;;

-- AjustaCamposNovos "orcamento", header update; described (CODIGO assumed)
update ORCAMENTO set CLIENTE = :CLIENTE where CODIGO = :CODIGO
;;

-- AjustaCamposNovos "orcamento", line rows; described
select distinct I.FK_PRODUTO, PR.DESCRICAO from ORCAMENTO_ITEM I join PRODUTO PR on PR.CODIGO = I.FK_PRODUTO where I.DESCRICAO is null or I.DESCRICAO = ''
;;

-- AjustaCamposNovos "orcamento", line update; described
update ORCAMENTO_ITEM set DESCRICAO = :DESCRICAO where FK_PRODUTO = :FK_PRODUTO and (DESCRICAO is null or DESCRICAO = '')
;;

-- AjustaCamposNovos "os", header rows; described (CODIGO assumed)
select O.CODIGO, P.RAZAO from OS_MASTER O join PESSOA P on P.CODIGO = O.FK_CLIENTE where O.NOME is null or O.NOME = ''
;;

-- AjustaCamposNovos "os", header update; described (CODIGO assumed)
update OS_MASTER set NOME = :NOME where CODIGO = :CODIGO
;;

-- AjustaCamposNovos "os", line rows; described
select distinct I.FK_PRODUTO, PR.DESCRICAO from OS_DETALHE I join PRODUTO PR on PR.CODIGO = I.FK_PRODUTO where I.DISCRIMINACAO is null or I.DISCRIMINACAO = ''
;;

-- AjustaCamposNovos "os", line update; described
update OS_DETALHE set DISCRIMINACAO = :DISCRIMINACAO where FK_PRODUTO = :FK_PRODUTO and (DISCRIMINACAO is null or DISCRIMINACAO = '')
;;

-- AjustaCamposNovos "nfe", header rows; described (CODIGO assumed)
select N.CODIGO, P.RAZAO from NFE_MASTER N join PESSOA P on P.CODIGO = N.ID_CLIENTE where N.NOME is null or N.NOME = ''
;;

-- AjustaCamposNovos "nfe", header update; described (CODIGO assumed)
update NFE_MASTER set NOME = :NOME where CODIGO = :CODIGO
;;

-- AjustaCamposNovos "nfe", line rows; described
select distinct I.ID_PRODUTO, PR.DESCRICAO from NFE_DETALHE I join PRODUTO PR on PR.CODIGO = I.ID_PRODUTO where I.DESCRICAO is null or I.DESCRICAO = ''
;;

-- AjustaCamposNovos "nfe", line update; described
update NFE_DETALHE set DESCRICAO = :DESCRICAO where ID_PRODUTO = :ID_PRODUTO and (DESCRICAO is null or DESCRICAO = '')
;;

-- LimpaTEF
UPDATE VENDAS_FPG SET NSU=null, INDICE=null, REDE=null, REDECNPJ=null, FEZ_TEF='N' WHERE NSU=:ID
;;

-- AjustaPreco, the module's product dataset; described
select * from PRODUTO where CODIGO = :cod
;;

-- AjustaPreco, post of the product row; described (dataset post; columns the text sets)
update PRODUTO set PR_CUSTO = :PR_CUSTO, PR_CUSTO2 = :PR_CUSTO2, PR_VENDA = :PR_VENDA, MARGEM = :MARGEM, ULT_COMPRA = :ULT_COMPRA where CODIGO = :CODIGO
;;

-- LimpaTerminais (no commit of its own)
DELETE FROM VENDAS_TERMINAIS
;;

-- TDB.GetMaximo, Dados.qryConsulta, no condition (no caller; edge case "PESSOA", "CODIGO"); pasted: vCampo = CODIGO, vTabela = PESSOA (format "SELECT MAX(%s) from %s " keeps its trailing blank; with a condition " WHERE %s " is appended, the whole condition pasted)
SELECT MAX(CODIGO) from PESSOA
;;

-- TfrmLoginWindow.Query_Usuario
SELECT * FROM UCTABUSERS WHERE UCTYPEREC ='U'
;;

-- TfrmLoginWindow.QueryLogado
SELECT * FROM CONTAS WHERE ID_USUARIO =:ID_USUARIO
;;

-- TFormSupervisor.qrySupervisor; described
select * from UCTABUSERS where UCPROFILE='2' and UCINATIVE='0'
;;

-- TFormUserPerf users list; pasted: engine column names into the %s places (UCIDUSER, UCLOGIN, UCUSERNAME, UCEMAIL, UCPROFILE, UCPRIVILEGED, UCTYPEREC, UCPASSWORD, UCUSEREXPIRED, UCUSERDAYSSUN, UCINATIVE, UCIMAGE), table UCTABUSERS, condition column UCTYPEREC, constant value 'U' kept as literal, order column UCLOGIN
select    UCIDUSER as IdUser, UCLOGIN as Login, UCUSERNAME as Nome, UCEMAIL as Email,    UCPROFILE as Perfil, UCPRIVILEGED as Privilegiado, UCTYPEREC as Tipo, UCPASSWORD as Senha,    UCUSEREXPIRED as UserNaoExpira, UCUSERDAYSSUN as DaysOfExpire , UCINATIVE as UserInative, UCIMAGE as Image  from    UCTABUSERS  where    UCTYPEREC  = 'U'  order by    UCLOGIN
;;

-- TFormUserPerf profiles list; pasted: UCIDUSER, UCLOGIN, UCUSERNAME, UCTYPEREC, table UCTABUSERS, condition column UCTYPEREC, constant value 'P' kept as literal, order column UCUSERNAME
Select UCIDUSER as IdUser, UCLOGIN as Login, UCUSERNAME as Nome, UCTYPEREC as Tipo from UCTABUSERS Where UCTYPEREC  = 'P' ORDER BY UCUSERNAME
;;

-- TUCFrame_User delete, logged-users check; described
select * from UCTABUSERSLOGGED where UCIDUSER = :IDUSER
;;

-- TUCFrame_User delete, rights rows; pasted: table UCTABRIGHTS, column UCIDUSER, the user's id as :PASTED1
Delete from UCTABRIGHTS where UCIDUSER = :PASTED1
;;

-- TUCFrame_User delete, user row ("the same on UCTABUSERS"); described; pasted: table UCTABUSERS, column UCIDUSER, the user's id as :PASTED1
Delete from UCTABUSERS where UCIDUSER = :PASTED1
;;

-- engine ExisteUsuario (login); described
select UCIDUSER from UCTABUSERS where UCLOGIN = :LOGIN
;;

-- engine AddUser (id = largest UCIDUSER + 1, login, password, picture text, privileged, expiry days, no-expiry value, profile, e-mail, name); described
insert into UCTABUSERS (UCIDUSER, UCLOGIN, UCPASSWORD, UCIMAGE, UCPRIVILEGED, UCUSERDAYSSUN, UCUSEREXPIRED, UCPROFILE, UCEMAIL, UCUSERNAME, UCTYPEREC, UCINATIVE, UCKEY) values (:UCIDUSER, :UCLOGIN, :UCPASSWORD, :UCIMAGE, :UCPRIVILEGED, :UCUSERDAYSSUN, :UCUSEREXPIRED, :UCPROFILE, :UCEMAIL, :UCUSERNAME, 'U', 0, :UCKEY)
;;

-- engine ChangeUser (user id, login, picture text, privileged, status index, expiry days, no-expiry value, profile, e-mail, name); described
update UCTABUSERS set UCLOGIN = :UCLOGIN, UCIMAGE = :UCIMAGE, UCPRIVILEGED = :UCPRIVILEGED, UCINATIVE = :UCINATIVE, UCUSERDAYSSUN = :UCUSERDAYSSUN, UCUSEREXPIRED = :UCUSEREXPIRED, UCPROFILE = :UCPROFILE, UCEMAIL = :UCEMAIL, UCUSERNAME = :UCUSERNAME where UCIDUSER = :UCIDUSER
;;

-- engine ChangePassword (user id, new password, stored scrambled); described
update UCTABUSERS set UCPASSWORD = :UCPASSWORD where UCIDUSER = :UCIDUSER
;;

-- TfrmIncluirPerfil add, new id; pasted: UCIDUSER, table UCTABUSERS
SELECT UCIDUSER as MaxUserID from UCTABUSERS ORDER BY UCIDUSER DESC
;;

-- TfrmIncluirPerfil add; pasted: table UCTABUSERS, columns UCIDUSER, UCUSERNAME, UCTYPEREC; the new id as :PASTED1, the quoted name as :PASTED2, the constant 'P' kept as literal
INSERT INTO UCTABUSERS(UCIDUSER, UCUSERNAME, UCTYPEREC) Values(:PASTED1,:PASTED2,'P')
;;

-- TfrmIncluirPerfil rename; pasted: table UCTABUSERS, columns UCUSERNAME, UCIDUSER; the quoted name as :PASTED1, the id as :PASTED2
UPDATE UCTABUSERS SET UCUSERNAME = :PASTED1 WHERE UCIDUSER = :PASTED2
;;

-- TfrmIncluirPerfil copy, list of profiles; described
select UCIDUSER, UCUSERNAME from UCTABUSERS where UCTYPEREC LIKE 'P'
;;

-- TfrmIncluirPerfil copy, source rights; pasted: table UCTABRIGHTS, column UCIDUSER, the source id as :PASTED1
SELECT * FROM UCTABRIGHTS WHERE UCIDUSER = :PASTED1
;;

-- TfrmIncluirPerfil copy, source control rights ("the same on UCTABRIGHTSEX"); described; pasted: table UCTABRIGHTSEX, column UCIDUSER, the source id as :PASTED1
SELECT * FROM UCTABRIGHTSEX WHERE UCIDUSER = :PASTED1
;;

-- TfrmIncluirPerfil copy step 4 and TUserPermis save (delete the id's rights of this application); pasted: table UCTABRIGHTS, columns UCIDUSER, UCMODULE; the id as :PASTED1, the quoted application id as :PASTED2
Delete from UCTABRIGHTS Where UCIDUSER = :PASTED1 and UCMODULE = :PASTED2
;;

-- TfrmIncluirPerfil copy step 4 and TUserPermis save (the table named with "EX" appended); pasted: table UCTABRIGHTSEX, columns UCIDUSER, UCMODULE; the id as :PASTED1, the quoted application id as :PASTED2
Delete from UCTABRIGHTSEX Where UCIDUSER = :PASTED1 and UCMODULE = :PASTED2
;;

-- engine AddRight (id, component name; module = application id; UCKEY by the engine); described
insert into UCTABRIGHTS (UCIDUSER, UCMODULE, UCCOMPNAME, UCKEY) values (:UCIDUSER, :UCMODULE, :UCCOMPNAME, :UCKEY)
;;

-- engine AddRightEX (id, application id, component name, form name; UCKEY by the engine); described
insert into UCTABRIGHTSEX (UCIDUSER, UCMODULE, UCCOMPNAME, UCFORMNAME, UCKEY) values (:UCIDUSER, :UCMODULE, :UCCOMPNAME, :UCFORMNAME, :UCKEY)
;;

-- TFrame_Profile delete, users holding the profile; described
select UCIDUSER as IdUser from UCTABUSERS where UCTYPEREC = 'U' and UCPROFILE = :IDPROFILE
;;

-- TFrame_Profile delete, profile row; described
delete from UCTABUSERS where UCIDUSER = :IDPROFILE
;;

-- TFrame_Profile delete, profile rights (all applications); described
delete from UCTABRIGHTS where UCIDUSER = :IDPROFILE
;;

-- TFrame_Profile delete, profile control rights (all applications); described
delete from UCTABRIGHTSEX where UCIDUSER = :IDPROFILE
;;

-- TFrame_Profile delete, users lose the profile; pasted: table UCTABUSERS, column UCPROFILE; the profile id as :PASTED1
Update UCTABUSERS Set UCPROFILE = null where UCPROFILE = :PASTED1
;;

-- TUserPermis rights read (the id's own, and for a user his profile's with id = Perfil); pasted: column list " %s as IdUser, %s as Modulo, %s as ObjName, %s as UCKey " filled with UCIDUSER, UCMODULE, UCCOMPNAME, UCKEY; table UCTABRIGHTS; the id as :PASTED1, the quoted application id as :PASTED2
SELECT  UCIDUSER as IdUser, UCMODULE as Modulo, UCCOMPNAME as ObjName, UCKEY as UCKey  FROM UCTABRIGHTS TAB WHERE TAB.UCIDUSER = :PASTED1 AND TAB.UCMODULE = :PASTED2
;;

-- TUserPermis control rights read ("the same way from UCTABRIGHTSEX with FormName added"); described; pasted: the id as :PASTED1, the quoted application id as :PASTED2
SELECT  UCIDUSER as IdUser, UCMODULE as Modulo, UCCOMPNAME as ObjName, UCKEY as UCKey, UCFORMNAME as FormName  FROM UCTABRIGHTSEX TAB WHERE TAB.UCIDUSER = :PASTED1 AND TAB.UCMODULE = :PASTED2
;;

-- TFormConfiguracao "GRAVAR CONFIG. WHATSAPP", post of an edited row (dataset post); described
update CONFIGURACAO_WHATS set MENSAGEM_FINAL_DELIVERY = :MENSAGEM_FINAL_DELIVERY where CODIGO = :OLD_CODIGO
;;

-- TFormConfiguracao "GRAVAR CONFIG. WHATSAPP", post of a new row on an empty table (dataset post; CODIGO generated by the database); described
insert into CONFIGURACAO_WHATS (MENSAGEM_FINAL_DELIVERY) values (:MENSAGEM_FINAL_DELIVERY)
;;

-- TFormConfiguracao Pix query
SELECT * FROM CONFIGURA_PIX
;;

-- TFormConfiguracao ActionGravar, post of the edited Pix row (dataset post); described
update CONFIGURA_PIX set CHAVE_PIX = :CHAVE_PIX, TIPO_CHAVE = :TIPO_CHAVE, CIDADE = :CIDADE, SITUACAO = :SITUACAO, IDENTIFICACAO = :IDENTIFICACAO, BENEFICIARIO = :BENEFICIARIO, BANCO_RECEBER = :BANCO_RECEBER, DATA_CADASTRO = :DATA_CADASTRO where CODIGO = :OLD_CODIGO
;;

-- ==== Order board, orders, payment, customers, till, riders, reports ====

-- TFormPrincipal.qryConta_Movimento; described
select * from CONTAS_MOVIMENTO where LOTE = :lote and ID_CONTA_CAIXA = :id order by 1
;;

-- qryConta_MovimentoBeforePost, Dados.Numerador("CONTAS_MOVIMENTO", "CODIGO"): the key from the generator of CONTAS_MOVIMENTO
select next value for GEN_CONTAS_MOVIMENTO from rdb$database
;;

-- FormCreate, qryTabela; described
select * from TABELA_PRECO where FKEMPRESA = :id order by DESCRICAO
;;

-- AberturaPDV, Dados.qryConsulta
select CODIGO, DATA_ABERTURA, LOTE, SITUACAO from contas where id_usuario=:id AND SITUACAO='A'
;;

-- Mostra_Caixa, qryPesqConta (text ends with ";" as given; strip it if the prepare refuses it)
select * from contas where id_usuario=:id AND SITUACAO='A';
;;

-- VerificaStatusWhatsApp, QueryWhats
SELECT * FROM CONFIGURACAO_WHATS
;;

-- AtualizaPedidos, qryVendaGrid, name search; pasted: quoted pattern '%TEXT%' (letters a-z upper-cased, quotes doubled)
SELECT VM.CODIGO, VM.ID_ENDERECO, VM.NOME, VM.SITUACAO, VM.FECHAR_MOTOBOY, VM.FORMA_PAGAMENTO, VM.TOTAL, P.WHATSAPP FROM VENDAS_MASTER VM 
INNER JOIN PESSOA P ON VM.ID_CLIENTE = P.CODIGO
WHERE VM.NOME LIKE :PASTED1 AND (VM.SITUACAO ='X' OR VM.SITUACAO ='F') AND VM.TELA='DELIVERY' AND (VM.FECHAR_MOTOBOY='A') ORDER BY VM.CODIGO
;;

-- AtualizaPedidos, qryVendaGrid, WhatsApp search and plain board; pasted: quoted pattern '%TEXT%' ('%%' for the plain board)
SELECT VM.CODIGO, VM.ID_ENDERECO, VM.NOME, VM.SITUACAO, VM.FECHAR_MOTOBOY, VM.FORMA_PAGAMENTO, VM.TOTAL, P.WHATSAPP FROM VENDAS_MASTER VM 
INNER JOIN PESSOA P ON VM.ID_CLIENTE = P.CODIGO
WHERE P.WHATSAPP LIKE :PASTED1 AND (VM.SITUACAO ='X' OR VM.SITUACAO ='F') AND VM.TELA='DELIVERY' AND (VM.FECHAR_MOTOBOY='A') ORDER BY VM.CODIGO
;;

-- CarregaVenda, qryVenda
SELECT * FROM VENDAS_MASTER WHERE CODIGO=:COD AND TELA=:TELA
;;

-- qryCliente of the main window; described (AND/OR grouping assumed)
select codigo, razao, cnpj, endereco, numero, bairro, municipio, complemento, uf, cep, fone1, celular1 from PESSOA where CLI = 'S' and ATIVO = 'S' and CCF = 'N' and (RAZAO like :NOME or CNPJ like :CPF) order by RAZAO
;;

-- SkSvgLogoClick, qryEndereco
SELECT * FROM ENDERECO WHERE CODIGO=:ID_ENDERECO
;;

-- qryItem (order lines, detail of qryVenda); described
select * from VENDAS_DETALHE where FKVENDA = :CODIGO order by ITEM
;;

-- qryProd
SELECT CODIGO, DESCRICAO, EFISCAL, E_MEDIO, QTD_FISCAL, TIPO_ALIMENTO FROM PRODUTO
;;

-- qryEntregador; described ("ENTREGADOR rows by NOME", read as ordered by NOME)
select * from ENTREGADOR order by NOME
;;

-- AtualizaTotais, qrySoma; described (same dataset in and )
select sum(VALOR_ITEM) TOTAL from VENDAS_DETALHE where FKVENDA = :CODIGO
;;

-- AtualizaTotais, sum not 0
UPDATE VENDAS_MASTER SET SUBTOTAL=:SUBTOTAL, TAXA_ENTREGA=:TAXA_ENTREGA, TOTAL=:TOTAL, TROCO=:TROCO, PERCENTUAL=:PERCENTUAL, PERCENTUAL_ACRESCIMO=:PERCENTUAL_ACRESCIMO WHERE CODIGO=:CODIGO
;;

-- AtualizaTotais, sum 0
UPDATE VENDAS_MASTER SET SUBTOTAL=:SUBTOTAL, TAXA_ENTREGA=:TAXA_ENTREGA, TOTAL=:TOTAL, TROCO=:TROCO, ACRESCIMO=:ACRESCIMO, DESCONTO=:DESCONTO, PERCENTUAL=:PERCENTUAL, PERCENTUAL_ACRESCIMO=:PERCENTUAL_ACRESCIMO WHERE CODIGO=:CODIGO
;;

-- closing the till (F2 while Tag <> 1)
UPDATE CONTAS SET ID_USUARIO=NULL, DATA_ABERTURA=NULL, SITUACAO='F', LOTE=0 WHERE CODIGO=:COD
;;

-- Cancel (F7), NFC-e warning text
select NUMERO, SITUACAO from nfce_master where fk_venda=:venda
;;

-- Seller (F3), post of qryVenda; described (dataset post, generated text unknown)
update VENDAS_MASTER set FK_VENDEDOR = :FK_VENDEDOR where CODIGO = :CODIGO
;;

-- Cancel (F7), post of qryVenda; described (dataset post; also closing without lines)
update VENDAS_MASTER set SITUACAO = :SITUACAO, FECHAR_MOTOBOY = :FECHAR_MOTOBOY where CODIGO = :CODIGO
;;

-- "FECHAR MOVIMENTO DELIVERY", post of each board row; described ("VENDAS_MASTER is updated by CODIGO")
update VENDAS_MASTER set FECHAR_MOTOBOY = :FECHAR_MOTOBOY where CODIGO = :CODIGO
;;

-- ImprimePedido, payment rows
SELECT * FROM VENDAS_FPG WHERE VENDAS_MASTER =:VENDAS_MASTER
;;

-- ImprimePedido, dataset "Faturas"; described (parameter name not given)
select * from CRECEBER where FK_VENDA = :FK_VENDA
;;

-- ImprimePedido, address query text replaced
SELECT * FROM ENDERECO WHERE CODIGO=:ID_ENTREGA
;;

-- QueryVersaoWeb (no connection of its own; table may not exist in this database)
SELECT * FROM VERSAO WHERE NOME_SISTEMA ='TAVO DELIVERY'
;;

-- qryComposicao (older routines; same in ); described
select ID_PRODUTO, QUANTIDADE from PRODUTO_COMPOSICAO where FK_PRODUTO = :produto
;;

-- NovaVenda, neighbourhood fee lookup
SELECT * FROM BAIRRO WHERE NOME=:NOME AND MUNICIPIO=:MUNICIPIO
;;

-- BuscaVendaAberta
select max(CODIGO)CODIGO from VENDAS_MASTER where SITUACAO = 'X' and  fkempresa = :emp and tela=:tela
;;

-- ProximoItem (older); described ( quotes only the first line "for the order"; completed from )
Select coalesce(max(item),0)+1 item from vendas_detalhe
where
fkvenda=:codigo
;;

-- Fechar_Prevenda, post of the loaded order; described (dataset post; dead code)
update VENDAS_MASTER set SITUACAO = :SITUACAO, DATA_EMISSAO = :DATA_EMISSAO, DATA_SAIDA = :DATA_SAIDA, FK_CAIXA = :FK_CAIXA, LOTE = :LOTE where CODIGO = :CODIGO
;;

-- FecharVendaMotoboy, post of the loaded order; described (dataset post; dead code)
update VENDAS_MASTER set SITUACAO = :SITUACAO, DATA_SAIDA = :DATA_SAIDA, FK_CAIXA = :FK_CAIXA, LOTE = :LOTE where CODIGO = :CODIGO
;;

-- Insere_Venda / InsereItem / InsereComposicao, Dados.Numerador on VENDAS_MASTER.CODIGO: the key from the generator of VENDAS_MASTER
select next value for GEN_VENDAS_MASTER from rdb$database
;;

-- InsereItem (older), Dados.Numerador on VENDAS_DETALHE.CODIGO: the key from the generator of VENDAS_DETALHE
select next value for GEN_VENDAS_DETALHE from rdb$database
;;

-- AbreVenda, qryVenda
SELECT * FROM VENDAS_MASTER WHERE CODIGO=:COD AND TELA=:TELA
;;

-- QueryNovaVenda (insertion vehicle)
SELECT * FROM VENDAS_MASTER WHERE SITUACAO ='X' AND TELA ='DELIVERY'
;;

-- InsereVenda, seller lookup in the user-control table (leading blank as given; the data-model table writes it without)
select UCIDUSER from UCTABUSERS where UCIDUSER=:id
;;

-- InsereVenda, append + post of QueryNovaVenda; described (dataset insert; CODIGO left to the database)
insert into VENDAS_MASTER (TIPO, FKEMPRESA, FK_USUARIO, ID_CLIENTE, ID_ENDERECO, FK_VENDEDOR, TELA, FK_TABELA, CPF_NOTA, NOME, FK_CAIXA, LOTE, DATA_EMISSAO, HORA_EMISSAO, DATA_SAIDA, SUBTOTAL, TAXA_ENTREGA, DESCONTO, PERCENTUAL, ACRESCIMO, TOTAL, TROCO, DINHEIRO, TIPO_DESCONTO, FK_MESA, SITUACAO, FECHAR_MOTOBOY, IMPRIMIR_ITENS) values (:TIPO, :FKEMPRESA, :FK_USUARIO, :ID_CLIENTE, :ID_ENDERECO, :FK_VENDEDOR, :TELA, :FK_TABELA, :CPF_NOTA, :NOME, :FK_CAIXA, :LOTE, :DATA_EMISSAO, :HORA_EMISSAO, :DATA_SAIDA, :SUBTOTAL, :TAXA_ENTREGA, :DESCONTO, :PERCENTUAL, :ACRESCIMO, :TOTAL, :TROCO, :DINHEIRO, :TIPO_DESCONTO, :FK_MESA, :SITUACAO, :FECHAR_MOTOBOY, :IMPRIMIR_ITENS) returning CODIGO
;;

-- qryCliente of order entry; described (same as )
select codigo, razao, cnpj, endereco, numero, bairro, municipio, complemento, uf, cep, fone1, celular1 from PESSOA where CLI = 'S' and ATIVO = 'S' and CCF = 'N' and (RAZAO like :NOME or CNPJ like :CPF) order by RAZAO
;;

-- FormShow, qryEndereco
SELECT * FROM ENDERECO WHERE CODIGO=:ID_ENDERECO
;;

-- Customer choice (F2), qryBairro
SELECT * FROM BAIRRO WHERE NOME=:NOME AND MUNICIPIO=:MUNICIPIO
;;

-- Customer choice (F2), post of the header; described (dataset post)
update VENDAS_MASTER set ID_CLIENTE = :ID_CLIENTE, ID_ENDERECO = :ID_ENDERECO, NOME = :NOME, SITUACAO = :SITUACAO where CODIGO = :CODIGO
;;

-- qrySoma; described
select sum(VALOR_ITEM) TOTAL from VENDAS_DETALHE where FKVENDA = :CODIGO
;;

-- AtualizaTotais, sum not 0 (two blanks after "TOTAL=:TOTAL," as given; no TROCO here, unlike )
UPDATE VENDAS_MASTER SET SUBTOTAL=:SUBTOTAL, TAXA_ENTREGA=:TAXA_ENTREGA, TOTAL=:TOTAL,  PERCENTUAL=:PERCENTUAL, PERCENTUAL_ACRESCIMO=:PERCENTUAL_ACRESCIMO WHERE CODIGO=:CODIGO
;;

-- AtualizaTotais, sum 0 (no TROCO here, unlike )
UPDATE VENDAS_MASTER SET SUBTOTAL=:SUBTOTAL, TAXA_ENTREGA=:TAXA_ENTREGA, TOTAL=:TOTAL, ACRESCIMO=:ACRESCIMO, DESCONTO=:DESCONTO, PERCENTUAL=:PERCENTUAL, PERCENTUAL_ACRESCIMO=:PERCENTUAL_ACRESCIMO WHERE CODIGO=:CODIGO
;;

-- ControlListGrupo (group tiles)
SELECT * FROM GRUPO ORDER BY DESCRICAO ASC
;;

-- ControlListProduto (product tiles, initial; also )
SELECT * FROM PRODUTO WHERE RESTAUTANTE ='S' ORDER BY DESCRICAO ASC
;;

-- ControlListProduto after a group tile click
SELECT * FROM PRODUTO WHERE GRUPO =:GRUPO ORDER BY DESCRICAO ASC
;;

-- MontaSqlProduto + LocalizaProduto, by barcode, CHECA_ESTOQUE_FISCAL = 'N'; described (placeholder "/*where*/" replaced)
SELECT PRO.CODIGO, PRO.DESCRICAO, PRO.CFOP, PRO.CODBARRA, PRO.NCM, PRO.REFERENCIA, PRO.PR_VENDA, PRO.PRECO_ATACADO, PRO.QTD_ATACADO, PRO.QTD_ATUAL, PRO.QTD_FISCAL, PRO.UNIDADE, PRO.EFISCAL, PRO.E_MEDIO, PRO.LOCALIZACAO, PRO.PRODUTO_PESADO, PRO.PRECO_PROMO_VAREJO, PRO.PRECO_PROMO_ATACADO, PRO.PRECO_VARIAVEL, PRO.DESCONTO, PRO.INICIO_PROMOCAO, PRO.FIM_PROMOCAO, PRO.SERVICO, PRO.REMEDIO, PRO.GRADE, PRO.SERIAL, PRO.PREFIXO_BALANCA, PRO.QTD_SABORES, PRO.GRUPO
FROM PRODUTO PRO
WHERE (PRO.EMPRESA=:EMP) AND (PRO.ATIVO='S') AND (PRO.QTD_ATUAL>0)
 AND PRO.CODBARRA =:CODBARRA ORDER BY CODIGO
;;

-- MontaSqlProduto + LocalizaProduto, by barcode, other CHECA_ESTOQUE_FISCAL; described
SELECT PRO.CODIGO, PRO.DESCRICAO, PRO.CFOP, PRO.CODBARRA, PRO.NCM, PRO.REFERENCIA, PRO.PR_VENDA, PRO.PRECO_ATACADO, PRO.QTD_ATACADO, PRO.QTD_ATUAL, PRO.QTD_FISCAL, PRO.UNIDADE, PRO.EFISCAL, PRO.E_MEDIO, PRO.LOCALIZACAO, PRO.PRODUTO_PESADO, PRO.PRECO_PROMO_VAREJO, PRO.PRECO_PROMO_ATACADO, PRO.PRECO_VARIAVEL, PRO.DESCONTO, PRO.INICIO_PROMOCAO, PRO.FIM_PROMOCAO, PRO.SERVICO, PRO.REMEDIO, PRO.GRADE, PRO.SERIAL, PRO.PREFIXO_BALANCA, PRO.QTD_SABORES, PRO.GRUPO
FROM PRODUTO PRO
WHERE (PRO.EMPRESA=:EMP) AND (PRO.ATIVO='S')
 AND PRO.CODBARRA =:CODBARRA ORDER BY CODIGO
;;

-- MontaSqlProduto + LocalizaProduto, by code, CHECA_ESTOQUE_FISCAL = 'N'; described
SELECT PRO.CODIGO, PRO.DESCRICAO, PRO.CFOP, PRO.CODBARRA, PRO.NCM, PRO.REFERENCIA, PRO.PR_VENDA, PRO.PRECO_ATACADO, PRO.QTD_ATACADO, PRO.QTD_ATUAL, PRO.QTD_FISCAL, PRO.UNIDADE, PRO.EFISCAL, PRO.E_MEDIO, PRO.LOCALIZACAO, PRO.PRODUTO_PESADO, PRO.PRECO_PROMO_VAREJO, PRO.PRECO_PROMO_ATACADO, PRO.PRECO_VARIAVEL, PRO.DESCONTO, PRO.INICIO_PROMOCAO, PRO.FIM_PROMOCAO, PRO.SERVICO, PRO.REMEDIO, PRO.GRADE, PRO.SERIAL, PRO.PREFIXO_BALANCA, PRO.QTD_SABORES, PRO.GRUPO
FROM PRODUTO PRO
WHERE (PRO.EMPRESA=:EMP) AND (PRO.ATIVO='S') AND (PRO.QTD_ATUAL>0)
 AND PRO.CODIGO =:CODIGO ORDER BY CODIGO
;;

-- MontaSqlProduto + LocalizaProduto, by code, other CHECA_ESTOQUE_FISCAL; described
SELECT PRO.CODIGO, PRO.DESCRICAO, PRO.CFOP, PRO.CODBARRA, PRO.NCM, PRO.REFERENCIA, PRO.PR_VENDA, PRO.PRECO_ATACADO, PRO.QTD_ATACADO, PRO.QTD_ATUAL, PRO.QTD_FISCAL, PRO.UNIDADE, PRO.EFISCAL, PRO.E_MEDIO, PRO.LOCALIZACAO, PRO.PRODUTO_PESADO, PRO.PRECO_PROMO_VAREJO, PRO.PRECO_PROMO_ATACADO, PRO.PRECO_VARIAVEL, PRO.DESCONTO, PRO.INICIO_PROMOCAO, PRO.FIM_PROMOCAO, PRO.SERVICO, PRO.REMEDIO, PRO.GRADE, PRO.SERIAL, PRO.PREFIXO_BALANCA, PRO.QTD_SABORES, PRO.GRUPO
FROM PRODUTO PRO
WHERE (PRO.EMPRESA=:EMP) AND (PRO.ATIVO='S')
 AND PRO.CODIGO =:CODIGO ORDER BY CODIGO
;;

-- ProximoItem (three lines of one statement)
Select coalesce(max(item),0)+1 item from vendas_detalhe
where
fkvenda=:codigo
;;

-- InsereItem, QueryNovoItem (insertion vehicle)
SELECT * FROM VENDAS_DETALHE WHERE FKVENDA =0
;;

-- InsereItem, append + post of QueryNovoItem; described (dataset insert; CODIGO left to the database and read back)
insert into VENDAS_DETALHE (ID_PRODUTO, FKVENDA, ITEM, QTD, UNIDADE, OBSERVACAO, PRECO, VALOR_ITEM, COD_BARRA, DESCRICAO_SL, ID_SERIAL, E_MEDIO, FK_MESA, TOTAL, QTD_DEVOLVIDA, FK_GRADE) values (:ID_PRODUTO, :FKVENDA, :ITEM, :QTD, :UNIDADE, :OBSERVACAO, :PRECO, :VALOR_ITEM, :COD_BARRA, :DESCRICAO_SL, :ID_SERIAL, :E_MEDIO, :FK_MESA, :TOTAL, :QTD_DEVOLVIDA, :FK_GRADE) returning CODIGO
;;

-- ValidaProduto, grid stock (leading and trailing blank as given)
select qtd from PRODUTO_GRADE where CODIGO=:cod
;;

-- VerificaEstoqueKit, kit test
select composicao from produto where codigo=:id and composicao='S'
;;

-- VerificaEstoqueKit and InsereComposicao, qryComposicao; described
select ID_PRODUTO, QUANTIDADE from PRODUTO_COMPOSICAO where FK_PRODUTO = :produto
;;

-- VerificaEstoqueKit, component stock
select qtd_atual from produto where codigo=:codigo
;;

-- InsereComposicao, kit test
select composicao from produto where codigo=:id
;;

-- InsereComposicao, Numerador('VENDAS_COMPOSICAO', 'CODIGO'): the key from the generator of VENDAS_COMPOSICAO
select next value for GEN_VENDAS_COMPOSICAO from rdb$database
;;

-- InsereComposicao, one row per component; described (parameters named in the text; also )
insert into VENDAS_COMPOSICAO (CODIGO, FK_VENDA_DETALHE, ID_PRODUTO, QTD, QTD_DEVOLVIDA) values (:CODIGO, :FK_VENDA_DETALHE, :ID_PRODUTO, :QTD, :QTD_DEVOLVIDA)
;;

-- AbreAdicionais, qryAdicional
SELECT * FROM ADICIONAL WHERE ID_GRUPO =:GRUPO
;;

-- AvisoNFCe (deletion question note)
select NUMERO, SITUACAO from nfce_master where fk_venda=:venda
;;

-- Line deletion, delete of the current qryItem row; described (dataset delete)
delete from VENDAS_DETALHE where CODIGO = :CODIGO
;;

-- Line deletion step d, post of the header; described (dataset post)
update VENDAS_MASTER set SUBTOTAL = :SUBTOTAL, DESCONTO = :DESCONTO where CODIGO = :CODIGO
;;

-- Renumbering after deletion, post of each line (TOTAL recomputed before post); described (dataset post)
update VENDAS_DETALHE set ITEM = :ITEM, TOTAL = :TOTAL where CODIGO = :CODIGO
;;

-- TFormEscolherSabor.qryProduto
SELECT * FROM PRODUTO WHERE GRUPO =:GRUPO
;;

-- TFormAdicionalProduto.qryAdicional on show
SELECT * FROM ADICIONAL WHERE ID_GRUPO =:GRUPO
;;

-- TFormAdicionalProduto, search on every change of EditPesquisar; pasted: upper-cased quoted '%TEXT%'
SELECT * FROM ADICIONAL WHERE ID_GRUPO =:GRUPO AND (UPPER(DESCRICAO) LIKE :PASTED1)
;;

-- Confirming, post of the line for each chosen add-on (TOTAL recomputed before post); described (dataset post)
update VENDAS_DETALHE set PRECO = :PRECO, VALOR_ITEM = :VALOR_ITEM, TOTAL = :TOTAL where CODIGO = :CODIGO
;;

-- Confirming, post of the line's observation; described (dataset post)
update VENDAS_DETALHE set OBSERVACAO = :OBSERVACAO, TOTAL = :TOTAL where CODIGO = :CODIGO
;;

-- TFormPesquisaProduto.PesquisarItens (qryProduto); pasted: the upper-cased, quoted pattern '%text%' (embedded quotes doubled)
SELECT * FROM PRODUTO WHERE UPPER(DESCRICAO) like :PASTED1 AND ATIVO ='S' AND RESTAUTANTE ='S'
;;

-- TFormPesquisaPrincipal.PesquisarProdutos (qryPesquisa), no filter field filled, CHECA_ESTOQUE_FISCAL <> 'N'; described
select pro.CODIGO, pro.CODBARRA, pro.DESCRICAO, pro.PR_VENDA, pro.QTD_ATUAL, ma.DESCRICAO as MARCA from produto pro left join marca ma on ma.codigo = pro.fk_marca where pro.ativo='S' order by pro.descricao
;;

-- TFormPesquisaPrincipal.PesquisarProdutos (qryPesquisa), every filter filled, CHECA_ESTOQUE_FISCAL = 'N'; described; pasted: PASTED1 the code number typed, PASTED2 quoted prefix+description+'%', PASTED3 quoted reference, PASTED4 quoted application, PASTED5 quoted prefix+brand+'%', PASTED6 quoted barcode
select pro.CODIGO, pro.CODBARRA, pro.DESCRICAO, pro.PR_VENDA, pro.QTD_ATUAL, ma.DESCRICAO as MARCA from produto pro left join marca ma on ma.codigo = pro.fk_marca where pro.ativo='S' and pro.QTD_ATUAL>0 and pro.Codigo = :PASTED1 and pro.descricao LIKE :PASTED2 and pro.referencia = :PASTED3 and pro.aplicacao = :PASTED4 and ma.Descricao LIKE :PASTED5 and pro.CODBARRA = :PASTED6 order by pro.descricao
;;

-- TFormPesquisaCliente qryEndereco (detail of the customer list)
SELECT * FROM ENDERECO WHERE FK_PESSOA=:CODIGO
;;

-- TFormConsultarVendedor qryVendedor
select codigo, nome from vendedores where nome like :nome order by nome
;;

-- TFormPesquisaCliente FormShow (Dados.qryPessoas)
select * from PESSOA where empresa=:id
;;

-- TFormPesquisaCliente PesquisaPorNome (Dados.qryPessoas); pasted: the quoted '%text%' (embedded quotes doubled)
SELECT * FROM PESSOA WHERE RAZAO LIKE :PASTED1 AND CLI='S' AND ATIVO='S' ORDER BY CODIGO
;;

-- TFormPesquisaCliente PesquisaPorCelular (Dados.qryPessoas); pasted: the quoted '%text%' (embedded quotes doubled)
SELECT * FROM PESSOA WHERE CELULAR1 LIKE :PASTED1 AND CLI='S' AND ATIVO='S' ORDER BY CODIGO
;;

-- TFormPesquisaCliente address filter (qryEndereco); pasted: the quoted '%text%'
SELECT * FROM ENDERECO WHERE FK_PESSOA=:CODIGO AND ENDERECO LIKE :PASTED1
;;

-- TFormSelecionarBairro.PesquisarBairros (QueryBairro)
SELECT * FROM BAIRRO WHERE NOME LIKE :NOME
;;

-- TFormCadastroPessoa addresses of the person; described
select * from ENDERECO where FK_PESSOA = :CODIGO order by CODIGO
;;

-- TFormCadastroPessoa contacts of the person; described
select * from PESSOA_CONTATO where FK_PESSOA = :CODIGO order by data_hora DESC ,codigo
;;

-- TFormCadastroPessoa save, same-name check
select codigo, razao from pessoa where razao=:razao and codigo<>:cod
;;

-- TFormCadastroPessoa save, same-document check
select codigo, cnpj, razao from pessoa where cnpj=:cnpj and codigo<>:cod
;;

-- TFormCadastroPessoa "ENDEREÇO PRINCIPAL" / "NOVO ENDEREÇO" address post; described
insert into ENDERECO (CODIGO, FK_PESSOA, NOME, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, CODMUN, MUNICIPIO, UF, CEP) values (:CODIGO, :FK_PESSOA, :NOME, :ENDERECO, :NUMERO, :COMPLEMENTO, :BAIRRO, :CODMUN, :MUNICIPIO, :UF, :CEP)
;;

-- TFormCadastroPessoa contact post; described
insert into PESSOA_CONTATO (CODIGO, FK_PESSOA, DATA_HORA, DATA_RETORNO, TITULO, MOTIVO, FK_USUARIO, FK_EMPRESA) values (:CODIGO, :FK_PESSOA, :DATA_HORA, :DATA_RETORNO, :TITULO, :MOTIVO, :FK_USUARIO, :FK_EMPRESA)
;;

-- Ttela_receber_pagamento qry_formas_pagamento
SELECT * FROM FORMA_PAGAMENTO WHERE ATIVO ='S' ORDER BY CODIGO
;;

-- Ttela_receber_pagamento qry_venda; described
select vm.*, p.RAZAO as VIRTUAL_CLIENTE, p.CNPJ as VIRTUAL_CNPJ, v.NOME as VIRTUAL_VENDEDOR, e.NOME as ENTREGADOR from VENDAS_MASTER vm left join PESSOA p on p.CODIGO = vm.ID_CLIENTE left join VENDEDORES v on v.CODIGO = vm.FK_VENDEDOR left join ENTREGADOR e on e.CODIGO = vm.FK_ENTREGADOR where vm.CODIGO = :cod
;;

-- Ttela_receber_pagamento qry_cliente; described
select CODIGO, CNPJ, IE, RAZAO, FANTASIA, ENDERECO, NUMERO, BAIRRO, CEP, UF, MUNICIPIO, COMPLEMENTO, FONE1, CELULAR1, EMAIL1, REFERENCIA, LIMITE, CREDITO_USADO from PESSOA where (CLI = 'S' or PARC = 'S') and not CCF = 'S' and (RAZAO LIKE :RAZAO or CNPJ LIKE :CNPJ) order by RAZAO
;;

-- Ttela_receber_pagamento QueryContasReceber; described
select * from CRECEBER where FKCLIENTE = :CODIGO and SITUACAO in ('A', 'P')
;;

-- Ttela_receber_pagamento post of the order row (discount, surcharge, customer; TOTAL recomputed); described
update VENDAS_MASTER set NOME = :NOME, CPF_NOTA = :CPF_NOTA, ID_CLIENTE = :ID_CLIENTE, DESCONTO = :DESCONTO, PERCENTUAL = :PERCENTUAL, ACRESCIMO = :ACRESCIMO, PERCENTUAL_ACRESCIMO = :PERCENTUAL_ACRESCIMO, TOTAL = :TOTAL where CODIGO = :CODIGO
;;

-- finishing step 1, TROCO posted on the order row; described
update VENDAS_MASTER set TROCO = :TROCO where CODIGO = :CODIGO
;;

-- Cadastrar_Recebimento qry_vendas_fpg; described
select * from VENDAS_FPG where VENDAS_MASTER = :VENDAS_MASTER
;;

-- Cadastrar_Recebimento qry_pix (also )
SELECT * FROM CONFIGURA_PIX WHERE SITUACAO ='ATIVO'
;;

-- Cadastrar_Recebimento qry_contas_receber (opened with -1; filter column not named, FK_VENDA assumed); described
select * from CRECEBER where FK_VENDA = :FK_VENDA
;;

-- Cadastrar_Recebimento new VENDAS_FPG row; described
insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, FK_USUARIO, SITUACAO, TIPO, TROCO, FEZ_TEF, FORMA) values (:CODIGO, :VENDAS_MASTER, :ID_FORMA, :VALOR, :FK_USUARIO, 'F', :TIPO, 0, 'N', :FORMA)
;;

-- Cadastrar_Recebimento existing VENDAS_FPG row located by FORMA; described
update VENDAS_FPG set VENDAS_MASTER = :VENDAS_MASTER, ID_FORMA = :ID_FORMA, VALOR = :VALOR, FK_USUARIO = :FK_USUARIO, SITUACAO = 'F', TIPO = :TIPO, TROCO = 0, FEZ_TEF = 'N', FORMA = :FORMA where CODIGO = :CODIGO
;;

-- Cadastrar_Recebimento CAIXA rows (cash, debit, credit instalment, card fee, Pix, Pix fee); described
insert into CAIXA (CODIGO, EMPRESA, FKVENDA, TRANSFERENCIA, FPG, DT_CADASTRO, TIPO_MOVIMENTO, EMISSAO, DOC, HISTORICO, ENTRADA, SAIDA, FKPLANO, FKCONTA, ECARTAO, ID_USUARIO, HORA_EMISSAO, FK_CARTAO) values (:CODIGO, :EMPRESA, :FKVENDA, 0, :FPG, :DT_CADASTRO, :TIPO_MOVIMENTO, :EMISSAO, :DOC, :HISTORICO, :ENTRADA, :SAIDA, :FKPLANO, :FKCONTA, :ECARTAO, :ID_USUARIO, :HORA_EMISSAO, :FK_CARTAO)
;;

-- Cadastrar_Recebimento CRECEBER row of an on-account or cheque payment; described
insert into CRECEBER (CODIGO, DATA, FKCLIENTE, DOC, VALOR, DTVENCIMENTO, HISTORICO, DESCONTO, JUROS, VRECEBIDO, VL_RESTANTE, SITUACAO, FKEMPRESA, FK_VENDA, TIPO, ID_VENDEDOR, FPG_VENDA, REMESSA, REMESSA_REENVIAR) values (:CODIGO, :DATA, :FKCLIENTE, :DOC, :VALOR, :DTVENCIMENTO, :HISTORICO, 0, 0, 0, :VL_RESTANTE, 'A', :FKEMPRESA, :FK_VENDA, 'T', :ID_VENDEDOR, :FPG_VENDA, 'N', 'S')
;;

-- Cadastrar_Recebimento / Imprimir_Pedido / EnviarWhatsApp QueryCliente (the sale's customer); described
select * from PESSOA where CODIGO = :ID_CLIENTE
;;

-- Cadastrar_Recebimento customer's credit used; described
update PESSOA set CREDITO_USADO = :CREDITO_USADO where CODIGO = :CODIGO
;;

-- Fecha_Venda (Dados.qryUpdate)
UPDATE VENDAS_MASTER SET SITUACAO=:SIT, FLAG_NFCE=:FLAG, TIPO=:TIPO, LOTE=:LOTE, NECF=:NECF WHERE CODIGO=:CODIGO
;;

-- Fecha_Venda NECF of the sale's own receipt; described
select NUMERO from NFCE_MASTER where FK_VENDA = :FK_VENDA
;;

-- Lanca_Conta_Movimento, the sale's till movement rows; described
select * from CONTAS_MOVIMENTO where FKVENDA = :FKVENDA
;;

-- Lanca_Conta_Movimento new row; described
insert into CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, ID_USUARIO, HISTORICO, DATA, HORA, ENTRADA, TROCA, SAIDA, FKVENDA, LOTE) values (:CODIGO, :ID_CONTA_CAIXA, :ID_USUARIO, :HISTORICO, :DATA, :HORA, :ENTRADA, :TROCA, 0, :FKVENDA, :LOTE)
;;

-- Lanca_Conta_Movimento existing row edited; described
update CONTAS_MOVIMENTO set ID_CONTA_CAIXA = :ID_CONTA_CAIXA, ID_USUARIO = :ID_USUARIO, HISTORICO = :HISTORICO, DATA = :DATA, HORA = :HORA, ENTRADA = :ENTRADA, TROCA = :TROCA, SAIDA = 0, FKVENDA = :FKVENDA, LOTE = :LOTE where CODIGO = :CODIGO
;;

-- Cadastra_Formas_Pagamento_Venda payment text of the order; described
update VENDAS_MASTER set FORMA_PAGAMENTO = :FORMA_PAGAMENTO where CODIGO = :CODIGO
;;

-- Abrir_Gaveta GAVETA row of the batch; described
select * from GAVETA where FLAG = :FLAG
;;

-- Abrir_Gaveta drawer counter; described
update GAVETA set QTD_ABERTO = :QTD_ABERTO where CODIGO = :CODIGO
;;

-- Imprimir_Pedido qry_endereco (ENDERECO row of VENDAS_MASTER.ID_ENDERECO); described
select * from ENDERECO where CODIGO = :ID_ENDERECO
;;

-- Imprimir_Pedido qry_item (lines with product DESCRICAO as DESCRICAO_SL and EFISCAL, highest ITEM first); described
select d.*, p.DESCRICAO as DESCRICAO_SL, p.EFISCAL from VENDAS_DETALHE d left join PRODUTO p on p.CODIGO = d.ID_PRODUTO where d.FKVENDA = :FKVENDA order by d.ITEM desc
;;

-- readers of VENDAS_FPG in the NFC-e and SAT windows delete the sale's zero rows; described
delete from VENDAS_FPG where VENDAS_MASTER = :VENDAS_MASTER and VALOR = 0 and FEZ_TEF = 'N'
;;

-- Pix charge, QRCODE_PIX posted on the order row; described
update VENDAS_MASTER set QRCODE_PIX = :QRCODE_PIX where CODIGO = :CODIGO
;;

-- TFormFechamentoMotoboy.AtualizaListaMotoboy / TFormConfirmarFechamentoMotoboy open settlements
SELECT * FROM FECHAMENTO_MOTOBOY WHERE SITUACAO ='A'
;;

-- TFormFechamentoMotoboy.AtualizaListaMotoboy riders
SELECT * FROM ENTREGADOR
;;

-- TFormConfirmarFechamentoMotoboy active forms of payment ("ORDER BY DESCRICAO"); described
SELECT * FROM FORMA_PAGAMENTO WHERE ATIVO ='S' ORDER BY DESCRICAO
;;

-- TFormFechamentoMotoboy DBGridItens, items of the clicked settlement; described
select * from FECHAMENTO_MOTOBOY_ITEM where CODIGO_FECHAMENTO_MOTOBOY = :CODIGO
;;

-- TFormConfirmarFechamentoMotoboy "CONFIRMAR | F5" item post (CODIGO by the database); described
insert into FECHAMENTO_MOTOBOY_ITEM (CODIGO_FECHAMENTO_MOTOBOY, CODIGO_VENDA, NOME_MOTOBOY, FORMA_PAGAMENTO, VALOR_ENTREGA, DESCONTO, TOTAL) values (:CODIGO_FECHAMENTO_MOTOBOY, :CODIGO_VENDA, :NOME_MOTOBOY, :FORMA_PAGAMENTO, :VALOR_ENTREGA, 0, :TOTAL) returning CODIGO
;;

-- TFormConfirmarFechamentoMotoboy settlement totals; described
update FECHAMENTO_MOTOBOY set ENTREGAS = :ENTREGAS, DINHEIRO = :DINHEIRO, FIADO = :FIADO, CARTAO = :CARTAO, PIX = :PIX, GERAL = :GERAL where CODIGO = :CODIGO
;;

-- TFormConfirmarFechamentoMotoboy order leaves the board; described
update VENDAS_MASTER set FECHAR_MOTOBOY = 'F' where CODIGO = :CODIGO
;;

-- TFormFechamentoMotoboy "CADASTRAR MOTOBOY" / "GRAVAR | F5" new settlement (CODIGO by the database, read back); described
insert into FECHAMENTO_MOTOBOY (NOME_MOTOBOY, DATA_FECHAMENTO, HORA_FECHAMENTO, ENTREGAS, DINHEIRO, FIADO, PIX, CARTAO, DESPESAS, GERAL, SITUACAO) values (:NOME_MOTOBOY, :DATA_FECHAMENTO, :HORA_FECHAMENTO, 0, :DINHEIRO, 0, 0, 0, :DESPESAS, :GERAL, 'A') returning CODIGO
;;

-- TFormFechamentoMotoboy "FECHAR CONTA"; described
update FECHAMENTO_MOTOBOY set SITUACAO = 'F', GERAL = :GERAL where CODIGO = :CODIGO
;;

-- TFormFecharMotoboy qryVenda (ListaAbertos / ListaFechados)
SELECT * FROM VENDAS_MASTER 
WHERE DATA_EMISSAO BETWEEN :PDATA_INICIO AND :PDATA_FINAL 
AND TELA=:TELA AND SITUACAO =:SITUACAO ORDER BY CODIGO
;;

-- TFormFecharMotoboy qryEndereco (addresses of the current order's customer); described
select * from ENDERECO where FK_PESSOA = :ID_CLIENTE
;;

-- TFormFecharMotoboy qryEntregador; described
select * from ENTREGADOR order by NOME
;;

-- TFormFecharMotoboy qryItem (lines of the current order); described
select * from VENDAS_DETALHE where FKVENDA = :CODIGO order by ITEM
;;

-- TFormFecharMotoboy "FECHAR MOTOBOY", each listed paid order; described
update VENDAS_MASTER set SITUACAO = 'M' where CODIGO = :CODIGO
;;

-- CONTAS closing (quoted from ; also run after TFormResumoCaixa closes, step 4)
UPDATE CONTAS SET ID_USUARIO=NULL, DATA_ABERTURA=NULL, SITUACAO='F', LOTE=0 WHERE CODIGO=:COD
;;

-- main window open-till lookup (quoted from ; note: the quoted text ends with ';'
select * from contas where id_usuario=:id AND SITUACAO='A';
;;

-- TFormAbreCaixa.qryCaixa; described
select * from CONTAS where TIPO='S' and NOME_TERMINAL=:TERMINAL and (SITUACAO is null or SITUACAO='F') and ATIVO='S' order by DESCRICAO
;;

-- opening button step 3 (batch number) on Dados.qryConsulta
SELECT MAX(LOTE) FROM CONTAS_MOVIMENTO
;;

-- opening button step 4 on Dados.qryExecute
UPDATE CONTAS SET DATA_ABERTURA=CURRENT_DATE, SITUACAO='A', LOTE=:LOTE, ID_USUARIO=:ID WHERE CODIGO=:COD
;;

-- FormPrincipal.qryConta_Movimento / movement query of TFormSuprimentoSangria ( opens it with both parameters -1); described
select * from CONTAS_MOVIMENTO where LOTE=:lote and ID_CONTA_CAIXA=:id order by 1
;;

-- append+post of a till movement (opening row; supply/withdrawal row); described (dataset insert)
insert into CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, HISTORICO, DATA, HORA, ENTRADA, SAIDA, FKVENDA, LOTE, ID_USUARIO)
values (:CODIGO, :ID_CONTA_CAIXA, :HISTORICO, :DATA, :HORA, :ENTRADA, :SAIDA, :FKVENDA, :LOTE, :ID_USUARIO)
;;

-- general-ledger row of the opening ("ABRE") and mirror row of a supply/withdrawal ("SUP."/"RET."), appended to Dados.qryCaixa; described (dataset insert; layout is 's)
insert into CAIXA (CODIGO, EMISSAO, EMPRESA, DOC, ENTRADA, SAIDA, HISTORICO, HORA_EMISSAO, ID_USUARIO, FKPLANO, FKCONTA, TIPO_MOVIMENTO, FKVENDA, TRANSFERENCIA, FPG)
values (:CODIGO, :EMISSAO, :EMPRESA, :DOC, :ENTRADA, :SAIDA, :HISTORICO, :HORA_EMISSAO, :ID_USUARIO, :FKPLANO, :FKCONTA, :TIPO_MOVIMENTO, :FKVENDA, :TRANSFERENCIA, :FPG)
;;

-- qryPlano ("Select * from plano" ordered by DESCRICAO); described (order clause added from prose)
Select * from plano order by DESCRICAO
;;

-- check that the chosen account exists in PLANO before the ledger row; described
select CODIGO from PLANO where CODIGO=:CODIGO
;;

-- till balance for a withdrawal (user, batch); described (four parts; cash = FORMA_PAGAMENTO.TIPO 'D' via VENDAS_FPG.ID_FORMA, assumed)
select
  coalesce((select sum(cm.ENTRADA) from CONTAS_MOVIMENTO cm where cm.ID_USUARIO=:USUARIO and cm.LOTE=:LOTE and cm.FKVENDA=0), 0)
+ coalesce((select sum(r.VALOR_RECEBIDO) from CRRECEBIMENTO r where r.FKUSUARIO=:USUARIO and r.ID_SUBCAIXA=:LOTE), 0)
- coalesce((select sum(cm.SAIDA) from CONTAS_MOVIMENTO cm where cm.ID_USUARIO=:USUARIO and cm.LOTE=:LOTE and cm.FKVENDA=0), 0)
+ coalesce((select sum(fpg.VALOR) from VENDAS_FPG fpg join FORMA_PAGAMENTO fp on fp.CODIGO=fpg.ID_FORMA
             where fpg.VALOR>0 and fp.TIPO='D'
               and fpg.VENDAS_MASTER in (select m.FKVENDA from CONTAS_MOVIMENTO m where m.ID_USUARIO=:USUARIO and m.LOTE=:LOTE and m.FKVENDA>0)), 0) as SALDO
from RDB$DATABASE
;;

-- TResumo.LimpaResumo
delete from resumo_caixa where lote=:lote and usuario=:usuario
;;

-- TResumo.LimpaFechamento
delete from resumo_caixa where lote=:lote and usuario=:usuario and flag='B'
;;

-- TResumo.InsereResumo ("a parameterised INSERT of all twelve columns"); described
insert into RESUMO_CAIXA (CODIGO, LOTE, USUARIO, FPG, CAIXA, DATA_HORA, HISTORICO, ENTRADA, SAIDA, TIPO, FLAG, FKEMPRESA)
values (:CODIGO, :LOTE, :USUARIO, :FPG, :CAIXA, :DATA_HORA, :HISTORICO, :ENTRADA, :SAIDA, :TIPO, :FLAG, :FKEMPRESA)
;;

-- TResumo.Dinheiro (cash balance); described
select coalesce(sum(ENTRADA - SAIDA), 0) as DINHEIRO from RESUMO_CAIXA where LOTE=:LOTE and USUARIO=:USUARIO and TIPO='D' and FLAG='A'
;;

-- qryResumo ("select * from resumo_caixa" where lote and usuario, ordered by FLAG, HISTORICO; TENTRADA/TSAIDA/TTOTAL are client-side aggregates); described
select * from resumo_caixa where lote=:lote and usuario=:usuario order by FLAG, HISTORICO
;;

-- QryProdutos (products sold in the batch); described
select vd.ID_PRODUTO, pro.DESCRICAO, sum(vd.QTD) as QUANTIDADE, sum(vd.TOTAL) as TOTAL
from VENDAS_DETALHE vd
join VENDAS_MASTER vm on vm.CODIGO=vd.FKVENDA
left join PRODUTO pro on pro.CODIGO=vd.ID_PRODUTO
where vm.LOTE=:LOTE
group by vd.ID_PRODUTO, pro.DESCRICAO
order by pro.DESCRICAO
;;

-- qryGaveta (drawer openings of a batch)
SELECT * FROM GAVETA WHERE FLAG =:FLAG
;;

-- qryConsulta, the summary source (ID = user, LOTE = batch), five kinds of line; described. CRRECEBIMENTO->CRECEBER link column is not named in the : FK_CRECEBER assumed
select HISTORICO, TIPO, ENTRADA, SAIDA from (
  select cast('ABERTURA DE CAIXA' as varchar(100)) as HISTORICO, cast('D' as varchar(1)) as TIPO, sum(cm.ENTRADA) as ENTRADA, cast(0 as numeric(18,4)) as SAIDA
    from CONTAS_MOVIMENTO cm
   where cm.ID_USUARIO=:ID and cm.LOTE=:LOTE and cm.FKVENDA=0 and cm.HISTORICO='ABERTURA DE CAIXA'
  union all
  select 'SUPRIMENTO DE CAIXA', 'D', sum(cm.ENTRADA), 0
    from CONTAS_MOVIMENTO cm
   where cm.ID_USUARIO=:ID and cm.LOTE=:LOTE and cm.FKVENDA=0 and cm.HISTORICO<>'ABERTURA DE CAIXA'
  union all
  select cm.HISTORICO, 'D', 0, sum(cm.SAIDA)
    from CONTAS_MOVIMENTO cm
   where cm.ID_USUARIO=:ID and cm.LOTE=:LOTE and cm.FKVENDA=0
   group by cm.HISTORICO
  union all
  select 'REC.' || p.RAZAO, fp.TIPO, sum(r.VALOR_RECEBIDO), 0
    from CRRECEBIMENTO r
    join CRECEBER c on c.CODIGO=r.FK_CRECEBER
    left join PESSOA p on p.CODIGO=c.FKCLIENTE
    left join FORMA_PAGAMENTO fp on fp.CODIGO=r.FK_FORMA_PGTO
   where r.FKUSUARIO=:ID and r.ID_SUBCAIXA=:LOTE
   group by p.RAZAO, fp.TIPO
  union all
  select fp.DESCRICAO, fp.TIPO, sum(fpg.VALOR - fpg.TROCO), 0
    from VENDAS_FPG fpg
    join FORMA_PAGAMENTO fp on fp.CODIGO=fpg.ID_FORMA
   where fpg.VALOR>0 and fpg.SITUACAO='F'
     and fpg.VENDAS_MASTER in (select m.FKVENDA from CONTAS_MOVIMENTO m where m.ID_USUARIO=:ID and m.LOTE=:LOTE and m.FKVENDA>0)
   group by fp.DESCRICAO, fp.TIPO
) where coalesce(ENTRADA, 0)<>0 or coalesce(SAIDA, 0)<>0
;;

-- report variables ENTRADAS / SAIDAS (lines whose TIPO is 'D' or any other letter; NULL TIPO counts in neither); described
select sum(ENTRADA) as ENTRADAS, sum(SAIDA) as SAIDAS from RESUMO_CAIXA where LOTE=:LOTE and USUARIO=:USUARIO and (TIPO='D' or TIPO<>'D')
;;

-- TResumo.GeraCaixa, the closing ledger row ("CX."), appended to Dados.qryCaixa; described (dataset insert; no FKVENDA named here)
insert into CAIXA (CODIGO, EMISSAO, EMPRESA, TIPO_MOVIMENTO, DOC, HISTORICO, ENTRADA, SAIDA, HORA_EMISSAO, ID_USUARIO, FKPLANO, FKCONTA, RESUMO_CAIXA, TRANSFERENCIA, FPG)
values (:CODIGO, :EMISSAO, :EMPRESA, :TIPO_MOVIMENTO, :DOC, :HISTORICO, :ENTRADA, :SAIDA, :HORA_EMISSAO, :ID_USUARIO, :FKPLANO, :FKCONTA, :RESUMO_CAIXA, :TRANSFERENCIA, :FPG)
;;

-- TFormParametros.qryClientes (PESSOA united with the "all" row; AND binds before OR as in the ); described
select CODIGO, RAZAO, CNPJ, CLI, PARC from PESSOA
where RAZAO LIKE :razao AND CLI = 'S' OR PARC = 'S'
union
select 0, '<todos os clientes>', '', 'S', 'S' from RDB$DATABASE
order by 2
;;

-- TFormParametros.qryVendedor; described
select CODIGO, NOME from VENDEDORES
union
select 0, '<Todos os vendedores>' from RDB$DATABASE
order by 2
;;

-- TFormParametros.qryForne (other columns of the "all" row not given: '' and 'S' assumed); described
select CODIGO, RAZAO, CNPJ, FORN from PESSOA
where FORN = 'S' and RAZAO LIKE :razao
union
select 0, '<todos os fornecedores>', '', 'S' from RDB$DATABASE
order by 2
;;

-- GeraRelatorio, qryRelatorio as loaded (placeholders /*where*/, /*where1*/, /*ordem*/ still in place: they are comments, so this text is itself valid)
select tipo, emissao, numero, cnpj, cliente, vendedor, subtotal, desconto, acrescimo, total from (
select 'PDV' AS tipo, vm.data_emissao as emissao, vm.codigo as numero, VM.subtotal, VM.desconto, VM.acrescimo, vm.total, cli.cnpj cnpj, cli.razao cliente, ven.nome vendedor from Vendas_Master VM
left join pessoa cli on cli.codigo=vm.id_cliente
left join vendedores ven on ven.codigo=vm.fk_vendedor
where
(VM.situacao <>'C') and (vm.situacao<>'A') and (cli.cnpj <>'000.000.000-00') and (cli.cnpj <>'00.000.000/0000-00') and (cli.cnpj <>'')
and data_emissao>=:data1 and data_emissao<=:data2
/*where*/
union all
select 'NFE' as tipo, nm.data_emissao as emissao, nm.numero as numero, NM.subtotal, NM.desconto, (NM.despesas+NM.frete+NM.outros+NM.total_ipi+NM.seguro)AS ACRESCIMOS ,nm.total, cli.cnpj cnpj, cli.razao cliente, ven.nome vendedor from nfe_master NM
left join pessoa cli on cli.codigo=nm.id_cliente
left join vendedores VEN on ven.codigo=nm.fk_vendedor
where
nm.situacao ='2' and (fkvenda IS NULL) and (gera_es='S') and (cli.cnpj <>'000.000.000-00') 
and data_emissao>=:data1 and data_emissao<=:data2
/*where1*/)
/*ordem*/
;;

-- GeraRelatorio, qryRelatorio after replacement (customer and seller chosen, order item 0); pasted: customer key -> :PASTED1/:PASTED3, seller key -> :PASTED2/:PASTED4; "/*ordem*/" -> " order by EMISSAO, NUMERO" (item 1 gives " order by TOTAL DESC, NUMERO")
select tipo, emissao, numero, cnpj, cliente, vendedor, subtotal, desconto, acrescimo, total from (
select 'PDV' AS tipo, vm.data_emissao as emissao, vm.codigo as numero, VM.subtotal, VM.desconto, VM.acrescimo, vm.total, cli.cnpj cnpj, cli.razao cliente, ven.nome vendedor from Vendas_Master VM
left join pessoa cli on cli.codigo=vm.id_cliente
left join vendedores ven on ven.codigo=vm.fk_vendedor
where
(VM.situacao <>'C') and (vm.situacao<>'A') and (cli.cnpj <>'000.000.000-00') and (cli.cnpj <>'00.000.000/0000-00') and (cli.cnpj <>'')
and data_emissao>=:data1 and data_emissao<=:data2
 AND vm.id_cliente=:PASTED1 AND vm.fk_vendedor=:PASTED2
union all
select 'NFE' as tipo, nm.data_emissao as emissao, nm.numero as numero, NM.subtotal, NM.desconto, (NM.despesas+NM.frete+NM.outros+NM.total_ipi+NM.seguro)AS ACRESCIMOS ,nm.total, cli.cnpj cnpj, cli.razao cliente, ven.nome vendedor from nfe_master NM
left join pessoa cli on cli.codigo=nm.id_cliente
left join vendedores VEN on ven.codigo=nm.fk_vendedor
where
nm.situacao ='2' and (fkvenda IS NULL) and (gera_es='S') and (cli.cnpj <>'000.000.000-00') 
and data_emissao>=:data1 and data_emissao<=:data2
 AND nm.id_cliente=:PASTED3 AND nm.fk_vendedor=:PASTED4)
 order by TOTAL DESC, NUMERO
;;

-- qryItensVenda (lines of an order row; linked through NUMERO); described
select vd.*, pro.DESCRICAO from VENDAS_DETALHE vd left join PRODUTO pro on pro.CODIGO=vd.ID_PRODUTO where vd.FKVENDA=:NUMERO order by vd.ITEM
;;

-- qryItensNFe (lines of an invoice row; linked through NUMERO); described
select nd.ID_PRODUTO, pro.DESCRICAO, nd.QTD, nd.PRECO, nd.TOTAL from NFE_DETALHE nd left join PRODUTO pro on pro.CODIGO=nd.ID_PRODUTO where nd.FKNFE=:NUMERO order by nd.ITEM
;;

-- qryVendasFPG (payments of the current order, CODIGO = NUMERO); described
select fp.DESCRICAO, fpg.VALOR from VENDAS_FPG fpg left join FORMA_PAGAMENTO fp on fp.CODIGO=fpg.ID_FORMA where fpg.VENDAS_MASTER=:CODIGO and fpg.VALOR>0 order by fpg.CODIGO
;;

-- qryNFE_FPG (payments of the current invoice, NFE = NUMERO); described (CRECEBER value column not named in the : VALOR assumed)
select 'A VISTA' as DESCRICAO, c.ENTRADA as VALOR from CAIXA c where c.FK_NFE=:NFE and c.ENTRADA>0
union all
select 'A PRAZO', coalesce(sum(r.VALOR), 0) from CRECEBER r where r.FK_NFE=:NFE having coalesce(sum(r.VALOR), 0)>0
;;

-- purchase kind "3", default period on Dados.qryExecute
select min(dtemissao) menor, max(dtemissao) maior from COMPRA CO where STATUS='F'
;;

-- purchase summary on Dados.qryCompra, order item 0 ("EMISSÃO"); pasted: supplier key -> :PASTED1 (the whole " AND CO.FORNECEDOR=..." piece is absent with "all"), "/*where*/" -> filter + " order by CO.DTEMISSAO"; note the second parameter is :DATA
select co.*, pes.razao from compra co
left join pessoa pes on pes.codigo=co.fornecedor
where
pes.forn='S' and
CO.DTEMISSAO>=:DATA1 AND CO.DTEMISSAO<=:DATA
AND CO.STATUS='F'
 AND CO.FORNECEDOR=:PASTED1 order by CO.DTEMISSAO
/*ordem*/
;;

-- purchase summary on Dados.qryCompra, order item 1 ("ENTRADA"); pasted: supplier key -> :PASTED1; "/*where*/" -> filter + " order by CO.DTENTRADA"
select co.*, pes.razao from compra co
left join pessoa pes on pes.codigo=co.fornecedor
where
pes.forn='S' and
CO.DTENTRADA>=:DATA1 AND CO.DTENTRADA<=:DATA
AND CO.STATUS='F'
 AND CO.FORNECEDOR=:PASTED1 order by CO.DTENTRADA
/*ordem*/
;;

-- purchase detail qryCompraD, order item 0; pasted: supplier key -> :PASTED1; "/*where*/" -> filter + " order by CO.DTEMISSAO"
select co.*, pes.razao from compra co
left join pessoa pes on pes.codigo=co.fornecedor
where CO.DTEMISSAO>=:DATA1 AND CO.DTEMISSAO<=:DATA AND CO.STATUS='F'
 AND CO.FORNECEDOR=:PASTED1 order by CO.DTEMISSAO
;;

-- purchase detail qryCompraD, order item 1; pasted: supplier key -> :PASTED1; "/*where*/" -> filter + " order by CO.DTENTRADA"
select co.*, pes.razao from compra co
left join pessoa pes on pes.codigo=co.fornecedor
where CO.DTENTRADA>=:DATA1 AND CO.DTENTRADA<=:DATA AND CO.STATUS='F'
 AND CO.FORNECEDOR=:PASTED1 order by CO.DTENTRADA
;;

-- qryItensCo (lines of the current detailed purchase, FK_COMPRA = ID); described (product column of COMPRA_ITENS not named: ID_PRODUTO assumed)
select ci.*, pro.DESCRICAO from COMPRA_ITENS ci left join PRODUTO pro on pro.CODIGO=ci.FK_PRODUTO where ci.FK_COMPRA=:ID order by ci.ITEM
;;

-- ==== Fiscal receipts, stock, fiscal documents, bank slips, bookkeeping staging ====

-- TFormGerarNFCe.qryVenda (select list given; joins and filter described; ENTREGADOR join column CODIGO assumed)
select vm.*, Pe.razao as VIRTUAL_CLIENTE, pe.cnpj as VIRTUAL_CNPJ, ve.nome as VIRTUAL_VENDEDOR, en.nome as ENTREGADOR from VENDAS_MASTER vm
left join PESSOA pe on pe.CODIGO=vm.ID_CLIENTE
left join VENDEDORES ve on ve.CODIGO=vm.FK_VENDEDOR
left join ENTREGADOR en on en.CODIGO=vm.FK_ENTREGADOR
where vm.CODIGO=:COD
;;

-- TFormGerarNFCe.qryItem (select list given; join, filter and order described; parameter name not given: :COD assumed)
select VD.*, pro.DESCRICAO AS DESCRICAO_SL, pro.EFISCAL FROM VENDAS_DETALHE VD
left join PRODUTO pro on pro.CODIGO=VD.ID_PRODUTO
where VD.FKVENDA=:COD
order by VD.ITEM
;;

-- FormShow, qryVendasFPG SQL set again (three lines as given)
select * from vendas_fpg  fpg 
where fpg.vendas_master=:CODIGO 
order by fpg.codigo ASC
;;

-- qryFPG (the forms of payment, lookup source of VIRTUAL_FORMA / VIRTUAL_TIPO); described
select * from FORMA_PAGAMENTO
;;

-- QueryCliente (local recipient lookup); described
select * from PESSOA where (CLI = 'S' or PARC = 'S') and not CCF = 'S' and CNPJ = :CNPJ order by RAZAO
;;

-- QueryCidade
SELECT * FROM CIDADE
;;

-- FormShow sale customer on Dados.qryConsulta; also MontarCFe step 4 (ID = NFCE_MASTER.ID_CLIENTE)
SELECT * FROM PESSOA WHERE CODIGO=:ID
;;

-- FormCreate qry_pix, the active Pix setting; described (table name CONFIGURA_PIX from the Overview, not named in the range)
select * from CONFIGURA_PIX where SITUACAO='ATIVO'
;;

-- VerificarEstoqueFiscal (four lines as given; note: the quoted text ends with ';')
select count(*) qtd FROM VENDAS_DETALHE VD
left join produto pro on pro.codigo=vd.id_produto
where
VD.FKVENDA=:CODIGO and pro.qtd_fiscal<vd.qtd;
;;

-- Dados.qryNFCE_M (all NFCE_MASTER columns where FK_VENDA = parameter ID); described (SQL text is 's)
select * from NFCE_MASTER where FK_VENDA=:ID
;;

-- Dados.QRYNFCE_D (all NFCE_DETALHE columns plus PRODUTO.DESCRICAO, FKVENDA = parameter NFE, no order clause); described
select d.*, p.DESCRICAO from NFCE_DETALHE d left join PRODUTO p on p.CODIGO=d.ID_PRODUTO where d.FKVENDA=:NFE
;;

-- NumerarNFCe step 2, receipt number
SELECT COALESCE(MAX(NUMERO),0) qtd FROM NFCE_MASTER WHERE SERIE=:SERIE AND FKEMPRESA=:EMPRESA
;;

-- NumerarNFCe steps 2-3, new NFCE_MASTER row; described (dataset insert)
insert into NFCE_MASTER (CODIGO, NUMERO, SERIE, CNF, MODELO, SITUACAO, FK_VENDA, FKEMPRESA, DATA_EMISSAO, DATA_SAIDA, OBSERVACOES, ID_CLIENTE,
  FK_USUARIO, FK_CAIXA, FK_VENDEDOR, CPF_NOTA, SUBTOTAL, OUTROS, DESCONTO, TOTAL, DINHEIRO, TIPO_DESCONTO, TROCO)
values (:CODIGO, :NUMERO, :SERIE, :CNF, :MODELO, :SITUACAO, :FK_VENDA, :FKEMPRESA, :DATA_EMISSAO, :DATA_SAIDA, :OBSERVACOES, :ID_CLIENTE,
  :FK_USUARIO, :FK_CAIXA, :FK_VENDEDOR, :CPF_NOTA, :SUBTOTAL, :OUTROS, :DESCONTO, :TOTAL, :DINHEIRO, :TIPO_DESCONTO, :TROCO)
;;

-- NumerarNFCe step 3 on an existing row (ID_CLIENTE only written while empty); described (dataset edit)
update NFCE_MASTER set FKEMPRESA=:FKEMPRESA, DATA_EMISSAO=:DATA_EMISSAO, DATA_SAIDA=:DATA_SAIDA, OBSERVACOES=:OBSERVACOES,
  FK_USUARIO=:FK_USUARIO, FK_CAIXA=:FK_CAIXA, SERIE=:SERIE, FK_VENDEDOR=:FK_VENDEDOR, CPF_NOTA=:CPF_NOTA, SUBTOTAL=:SUBTOTAL,
  OUTROS=:OUTROS, DESCONTO=:DESCONTO, TOTAL=:TOTAL, DINHEIRO=:DINHEIRO, TIPO_DESCONTO=:TIPO_DESCONTO, TROCO=:TROCO
where CODIGO=:CODIGO
;;

-- NumerarNFCe step 4
delete from nfce_detalhe where fkvenda=:fk
;;

-- qryProduto (product of the receipt line, joined left to IBPT by NCM; IBPT columns of the select list not given); described
select p.CODIGO, p.DESCRICAO, p.UNIDADE, p.PR_VENDA, p.TIPO, p.CSTICMS, p.CFOP, p.CSOSN, p.ALIQ_ICM, p.CSTE, p.CSTS, p.CEST, p.ALIQ_PIS, p.ALIQ_COF, p.NCM, p.CODBARRA
from PRODUTO p left join IBPT i on i.CODIGO=p.NCM
where p.CODIGO=:CODIGO
;;

-- qryIBPT (tax-burden rates by NCM); described
select * from IBPT where CODIGO=:NCM
;;

-- NumerarNFCe step 5.2-5.8, one NFCE_DETALHE line; described (dataset insert)
insert into NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, ITEM, COD_BARRA, NCM, CFOP, CST, CST_PIS, CST_COFINS, CSOSN, CEST, TIPO, UNIDADE,
  QTD, PRECO, VALOR_ITEM, VDESCONTO, OUTROS, ALIQ_ICMS, BASE_ICMS, VALOR_ICMS, ALIQ_COFINS_ICMS, BASE_COFINS_ICMS, VALOR_COFINS_ICMS,
  ALIQ_PIS_ICMS, BASE_PIS_ICMS, VALOR_PIS_ICMS, BASE_ISS, ALIQ_ISS, VALOR_ISS, TRIB_MUN, TRIB_EST, TRIB_FED, TRIB_IMP)
values (:CODIGO, :FKVENDA, :ID_PRODUTO, :ITEM, :COD_BARRA, :NCM, :CFOP, :CST, :CST_PIS, :CST_COFINS, :CSOSN, :CEST, :TIPO, :UNIDADE,
  :QTD, :PRECO, :VALOR_ITEM, :VDESCONTO, :OUTROS, :ALIQ_ICMS, :BASE_ICMS, :VALOR_ICMS, :ALIQ_COFINS_ICMS, :BASE_COFINS_ICMS, :VALOR_COFINS_ICMS,
  :ALIQ_PIS_ICMS, :BASE_PIS_ICMS, :VALOR_PIS_ICMS, :BASE_ISS, :ALIQ_ISS, :VALOR_ISS, :TRIB_MUN, :TRIB_EST, :TRIB_FED, :TRIB_IMP)
;;

-- qrySomaNFCe (sums of the row's lines); described (parameter and alias names not given)
select sum(VALOR_ITEM) VALOR_ITEM, sum(BASE_ICMS) BASE_ICMS, sum(VALOR_ICMS) VALOR_ICMS, sum(BASE_PIS_ICMS) BASE_PIS_ICMS, sum(VALOR_PIS_ICMS) VALOR_PIS_ICMS,
  sum(BASE_COFINS_ICMS) BASE_COFINS_ICMS, sum(VALOR_COFINS_ICMS) VALOR_COFINS_ICMS, sum(BASE_ISS) BASE_ISS, sum(VALOR_ISS) VALOR_ISS,
  sum(TRIB_MUN) TRIB_MUN, sum(TRIB_FED) TRIB_FED, sum(TRIB_EST) TRIB_EST, sum(TRIB_IMP) TRIB_IMP, sum(VDESCONTO) VDESCONTO, sum(OUTROS) OUTROS
from NFCE_DETALHE where FKVENDA=:CODIGO
;;

-- NumerarNFCe step 6, header totals; described (dataset edit)
update NFCE_MASTER set BASEICMS=:BASEICMS, TOTALICMS=:TOTALICMS, BASEISS=:BASEISS, TOTALISS=:TOTALISS, BASEICMSPIS=:BASEICMSPIS,
  TOTALICMSPIS=:TOTALICMSPIS, BASEICMSCOF=:BASEICMSCOF, TOTALICMSCOFINS=:TOTALICMSCOFINS, TRIB_MUN=:TRIB_MUN, TRIB_IMP=:TRIB_IMP,
  TRIB_EST=:TRIB_EST, TRIB_FED=:TRIB_FED, SUBTOTAL=:SUBTOTAL, DESCONTO=:DESCONTO, TOTAL=:TOTAL
where CODIGO=:CODIGO
;;

-- MontarNFCe, product's extra fiscal data on Dados.qryConsulta
SELECT COD_BENEFICIO, ORIGEM, MOTIVO_DESONERACAO, COMBUSTIVEL, ANP, GLP, GNN, GNI, PESO_LIQ, DESCRICAO FROM PRODUTO WHERE CODIGO=:ID
;;

-- AtualizarVenda (sale update of every outcome) on Dados.qryUpdate
UPDATE VENDAS_MASTER SET SITUACAO=:SIT, FLAG_NFCE=:FLAG, TIPO=:TIPO, LOTE=:LOTE, NECF=:NECF WHERE CODIGO=:CODIGO
;;

-- LimparPagamentosZerados on Dados.qryExecute (two blanks after vendas_fpg, as given)
delete from vendas_fpg  where vendas_master=:codigo and valor=0 and fez_tef='N'
;;

-- TransmitirNFCe step 1, store key and signed XML when CHAVE is empty; described (dataset edit)
update NFCE_MASTER set CHAVE=:CHAVE, XML=:XML where CODIGO=:CODIGO
;;

-- GravarNFCeAutorizada step 2; described (dataset edit)
update NFCE_MASTER set CHAVE=:CHAVE, PROTOCOLO=:PROTOCOLO, XML=:XML, FLAG='N', ABERTO='N', SITUACAO='T',
  DATA_EMISSAO=:DATA_EMISSAO, DATA_SAIDA=:DATA_SAIDA, HORA_EMISSAO=:HORA_EMISSAO, HORA_SAIDA=:HORA_SAIDA, FK_VENDA=:FK_VENDA
where CODIGO=:CODIGO
;;

-- GravarNFCeCancelada; described (dataset edit)
update NFCE_MASTER set CHAVE=:CHAVE, PROTOCOLO=:PROTOCOLO, XML=:XML, FLAG='N', ABERTO='N', SITUACAO='C', FK_VENDA=:FK_VENDA
where CODIGO=:CODIGO
;;

-- GravarNFCeDenegada ('X') and GravarNFCeRejeitada ('D'); described (dataset edit; :SITUACAO is 'X' or 'D')
update NFCE_MASTER set FLAG='N', ABERTO='N', SITUACAO=:SITUACAO,
  DATA_EMISSAO=:DATA_EMISSAO, DATA_SAIDA=:DATA_SAIDA, HORA_EMISSAO=:HORA_EMISSAO, HORA_SAIDA=:HORA_SAIDA, FK_VENDA=:FK_VENDA
where CODIGO=:CODIGO
;;

-- EmitirContingencia step 2 (GravarContingencia); described (dataset edit)
update NFCE_MASTER set CHAVE=:CHAVE, XML=:XML, FLAG='N', ABERTO='N', SITUACAO='O',
  DATA_EMISSAO=:DATA_EMISSAO, DATA_SAIDA=:DATA_SAIDA, HORA_EMISSAO=:HORA_EMISSAO, HORA_SAIDA=:HORA_SAIDA, FK_VENDA=:FK_VENDA
where CODIGO=:CODIGO
;;

-- GravarNFCeAutorizada step 5, drawer counter of the batch (only an existing row); described (dataset edit of qryGaveta)
update GAVETA set QTD_ABERTO = QTD_ABERTO + 1 where FLAG = :FLAG
;;

-- GravarCFe step 1; described (dataset edit)
update NFCE_MASTER set PROTOCOLO=:PROTOCOLO, XML=:XML, CHAVE=:CHAVE, SAT_NUMERO_CFE=:SAT_NUMERO_CFE, SAT_NUMERO_SERIE=:SAT_NUMERO_SERIE,
  FLAG='N', ABERTO='N', SITUACAO='T', DATA_EMISSAO=:DATA_EMISSAO, DATA_SAIDA=:DATA_SAIDA, HORA_EMISSAO=:HORA_EMISSAO, HORA_SAIDA=:HORA_SAIDA,
  FK_VENDA=:FK_VENDA
where CODIGO=:CODIGO
;;

-- TDMEstoque.AtualizaEstoque (read the product); described
SELECT * FROM PRODUTO WHERE CODIGO = :aProduto
;;

-- TDMEstoque.AtualizaEstoque ('E', 'R'); described
UPDATE PRODUTO SET QTD_ATUAL = QTD_ATUAL + :delta WHERE CODIGO = :aProduto AND (SERVICO IS NULL OR SERVICO = 'N')
;;

-- TDMEstoque.AtualizaEstoque ('E', 'F'); described
UPDATE PRODUTO SET QTD_FISCAL = QTD_FISCAL + :delta WHERE CODIGO = :aProduto AND (SERVICO IS NULL OR SERVICO = 'N')
;;

-- TDMEstoque.AtualizaEstoque ('S', 'R'); described
UPDATE PRODUTO SET QTD_ATUAL = QTD_ATUAL - :delta WHERE CODIGO = :aProduto AND (SERVICO IS NULL OR SERVICO = 'N')
;;

-- TDMEstoque.AtualizaEstoque ('S', 'F'); described
UPDATE PRODUTO SET QTD_FISCAL = QTD_FISCAL - :delta WHERE CODIGO = :aProduto AND (SERVICO IS NULL OR SERVICO = 'N')
;;

-- TDMEstoque.AtualizaGrade ('E'); described
UPDATE PRODUTO_GRADE SET QTD = QTD + :aQuantidade WHERE CODIGO = :aGrade
;;

-- TDMEstoque.AtualizaGrade ('S'); described
UPDATE PRODUTO_GRADE SET QTD = QTD - :aQuantidade WHERE CODIGO = :aGrade
;;

-- TDMEstoque.AtualizaGrade (price, when aPreco > 0); described
UPDATE PRODUTO_GRADE SET PRECO = :aPreco WHERE CODIGO = :aGrade
;;

-- TDMEstoque.AtualizaComposicao (kit flag); described
SELECT COMPOSICAO FROM PRODUTO WHERE CODIGO = :aProduto
;;

-- TDMEstoque.AtualizaComposicao (components); described
SELECT ID_PRODUTO, QUANTIDADE FROM PRODUTO_COMPOSICAO WHERE FK_PRODUTO = :aProduto
;;

-- TDMEstoque.AtualizaEstoqueFiscal / AtualizaEstoqueReal, aTabela "NFCE"; described
select ID_PRODUTO, QTD, GERA_ES from NFCE_DETALHE where FKVENDA = :aCodigo
;;

-- TDMEstoque.AtualizaEstoqueFiscal / AtualizaEstoqueReal, aTabela "NFE"; described
select ID_PRODUTO, QTD, GERA_ES from NFE_DETALHE where FKNFE = :aCodigo
;;

-- TDMEstoque.AddEstoqueCompra / RemoveEstoqueCompra (lines); described
select FK_PRODUTO, QTD from COMPRA_ITENS where FK_COMPRA = :aCompra and QTD > 0
;;

-- TDMEstoque.AddEstoqueGRadeCompra / RemoveEstoqueGRadeCompra; described
select FK_PRODUTO, FK_GRADE, QTD, PRECO from COMPRA_GRADE where FK_COMPRA = :aCompra and QTD > 0
;;

-- TDMEstoque.EstoqueDevCompra; described
select ID_PRODUTO, QTD_DEVOLVIDA from DEVOLUCAO_COMPRA_D where FK_DEVOLUCAO_COMPRA_M = :aCompra and QTD_DEVOLVIDA > 0
;;

-- TDMEstoque.EstoqueGRadeDevCompra; described
select FK_PRODUTO, FK_GRADE, QTD_DEVOLVIDA from DEVOLUCAO_COMPRA_GRADE where FK_DEVOLUCAO = :aDevolucao and QTD_DEVOLVIDA > 0
;;

-- TDMEstoque.EstoqueGradeOS; described (SQL given inline with the argument aDevolucao, made a parameter)
SELECT FK_PRODUTO, FK_GRADE, QTD FROM OS_DETALHE WHERE FK_OS_MASTER = :aDevolucao AND FK_GRADE > 0
;;

-- TDMEstoque.CancelaOS; described
select FK_PRODUTO, QTD from OS_DETALHE where FK_OS_MASTER = :aDevolucao
;;

-- TDMEstoque.ApagaCompra_GRade; described (SQL given inline with the argument aCompra, made a parameter)
DELETE FROM COMPRA_GRADE WHERE FK_COMPRA = :aCompra AND QTD = 0
;;

-- TDMEstoque.ApagaDevolucao_GRade; described (SQL given inline with the argument aDevolucao, made a parameter)
DELETE FROM DEVOLUCAO_COMPRA_GRADE WHERE FK_DEVOLUCAO = :aDevolucao AND QTD_DEVOLVIDA = 0
;;

-- TDMEstoque.InsereProdutoFabricado; described (CODIGO from Numerador('ACERTA_ESTOQUE','CODIGO','N'))
insert into ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_F, QTD_A, TRANSACAO, FK_FABRICA)
values (:CODIGO, :FKPRODUTO, :DATA, :E_S, :QTD_F, :QTD_A, :TRANSACAO, :FK_FABRICA)
;;

-- TdmNFe private updater of NFE_MASTER (RecuperaNFe, CancelaNFe)
UPDATE NFE_MASTER SET CHAVE=:CHAVE, PROTOCOLO=:PROTOCOLO, XML=:XML, SITUACAO=:SITUACAO, FLAG=:FLAG WHERE CODIGO=:CODIGO
;;

-- TdmNFe private updater of NFCE_MASTER (RecuperaNFe, CancelaNFe); described ("the same statement on NFCE_MASTER")
UPDATE NFCE_MASTER SET CHAVE=:CHAVE, PROTOCOLO=:PROTOCOLO, XML=:XML, SITUACAO=:SITUACAO, FLAG=:FLAG WHERE CODIGO=:CODIGO
;;

-- TDMSat.EnviarPagamentoTEF (card payments of a sale); described
select CODIGOAUTORIZACAO, BIN, DONOCARTAO, DATAEXPIRACAO, REDE, PARCELAS, CODIGOPAGAMENTO, VALORPAGAMENTO, ID_FILA, TIPO_TEF, ULTIMOSQUATRODIGITOS
from VENDAS_FPG where FEZ_TEF = 'S' and VENDAS_MASTER = :aVenda
;;

-- TFormEstoqueFiscal.qryItem (order lines short of fiscal stock); described
select D.CODIGO, D.ITEM, D.ID_PRODUTO, D.QTD, D.PRECO, D.TOTAL, P.DESCRICAO, P.QTD_FISCAL
from VENDAS_DETALHE D left join PRODUTO P on P.CODIGO = D.ID_PRODUTO
where D.FKVENDA = :CODIGO and P.QTD_FISCAL < D.QTD
order by D.ITEM
;;

-- TFormEstoqueFiscal.qryProduto (substitute candidates); described
select CODIGO from PRODUTO where QTD_FISCAL > 1
;;

-- TFormEstoqueFiscal.btnCorrigirClick (on Dados.qryUpdate)
update vendas_detalhe set id_produto_similar=:produto where codigo=:codigo
;;

-- TFormParametroEstoqueFiscal summary report (frxDBInventarioR); described
select X.FK_PRODUTO, X.DESCRICAO, sum(X.QTDE) as QTDE, sum(X.QTDS) as QTDS, sum(X.QTDE) - sum(X.QTDS) as SALDO
from (
  select I.FK_PRODUTO, P.DESCRICAO, I.E_MEDIO as QTDE, cast(0 as numeric(18,3)) as QTDS
    from COMPRA_ITENS I join COMPRA C on C.ID = I.FK_COMPRA join PRODUTO P on P.CODIGO = I.FK_PRODUTO
   where I.FK_PRODUTO like :PRODUTO and C.STATUS = 'F' and C.EHFISCAL = 'S' and I.BLOQUEADO is null and C.EMPRESA = :EMPRESA
  union all
  select A.FKPRODUTO, P.DESCRICAO, 0, A.QTD_F
    from ACERTA_ESTOQUE A join PRODUTO P on P.CODIGO = A.FKPRODUTO
   where A.FKPRODUTO like :PRODUTO and A.E_S = 'S' and A.QTD_F > 0
  union all
  select A.FKPRODUTO, P.DESCRICAO, A.QTD_F, 0
    from ACERTA_ESTOQUE A join PRODUTO P on P.CODIGO = A.FKPRODUTO
   where A.FKPRODUTO like :PRODUTO and A.E_S = 'E' and A.QTD_F > 0
  union all
  select D.ID_PRODUTO, P.DESCRICAO, 0, D.QTD
    from NFCE_DETALHE D join NFCE_MASTER M on M.CODIGO = D.FKVENDA join PRODUTO P on P.CODIGO = D.ID_PRODUTO
   where D.ID_PRODUTO like :PRODUTO and M.SITUACAO in ('T', 'D', 'O') and D.BLOQUEADO is null and M.FKEMPRESA = :EMPRESA
  union all
  select D.ID_PRODUTO, P.DESCRICAO, 0, D.QTD
    from NFE_DETALHE D join NFE_MASTER M on M.CODIGO = D.FKNFE join CFOP F on F.CODIGO = M.CFOP join PRODUTO P on P.CODIGO = D.ID_PRODUTO
   where D.ID_PRODUTO like :PRODUTO and F.MOV_ES = 'S' and M.SITUACAO in ('2', '4', '7') and D.BLOQUEADO is null and M.FKEMPRESA = :EMPRESA
  union all
  select D.ID_PRODUTO, P.DESCRICAO, D.QTD, 0
    from NFE_DETALHE D join NFE_MASTER M on M.CODIGO = D.FKNFE join CFOP F on F.CODIGO = M.CFOP join PRODUTO P on P.CODIGO = D.ID_PRODUTO
   where D.ID_PRODUTO like :PRODUTO and F.MOV_ES = 'E' and M.SITUACAO in ('2', '4', '7') and D.BLOQUEADO is null and M.FKEMPRESA = :EMPRESA
) X
group by X.FK_PRODUTO, X.DESCRICAO
order by X.DESCRICAO
;;

-- TFormParametroEstoqueFiscal detailed report (frxDBInventarioD); described
select X.TIPO, X.FK_PRODUTO, X.DESCRICAO, X.NUMERO, X.CHAVE, X.DTENTRADA, sum(X.QTDE) as QTDE, sum(X.QTDS) as QTDS, sum(X.QTDE) - sum(X.QTDS) as SALDO
from (
  select 'COMPRA' as TIPO, I.FK_PRODUTO, P.DESCRICAO, cast(C.NR_NOTA as varchar(20)) as NUMERO, cast(C.CHAVE as varchar(50)) as CHAVE, C.DTENTRADA as DTENTRADA,
         I.E_MEDIO as QTDE, cast(0 as numeric(18,3)) as QTDS
    from COMPRA_ITENS I join COMPRA C on C.ID = I.FK_COMPRA join PRODUTO P on P.CODIGO = I.FK_PRODUTO
   where I.FK_PRODUTO like :PRODUTO and C.STATUS = 'F' and C.EHFISCAL = 'S' and I.BLOQUEADO is null and C.EMPRESA = :EMPRESA
  union all
  select 'AJUSTE ENTRADA', A.FKPRODUTO, P.DESCRICAO, cast(A.CODIGO as varchar(20)), '', A.DATA, A.QTD_F, 0
    from ACERTA_ESTOQUE A join PRODUTO P on P.CODIGO = A.FKPRODUTO
   where A.FKPRODUTO like :PRODUTO and A.E_S = 'E' and A.QTD_F > 0
  union all
  select 'AJUSTE SAIDA', A.FKPRODUTO, P.DESCRICAO, cast(A.CODIGO as varchar(20)), '', A.DATA, 0, A.QTD_F
    from ACERTA_ESTOQUE A join PRODUTO P on P.CODIGO = A.FKPRODUTO
   where A.FKPRODUTO like :PRODUTO and A.E_S = 'S' and A.QTD_F > 0
  union all
  select 'NFCE/SAT', D.ID_PRODUTO, P.DESCRICAO, cast(M.NUMERO as varchar(20)), M.CHAVE, M.DATA_EMISSAO, 0, D.QTD
    from NFCE_DETALHE D join NFCE_MASTER M on M.CODIGO = D.FKVENDA join PRODUTO P on P.CODIGO = D.ID_PRODUTO
   where D.ID_PRODUTO like :PRODUTO and M.SITUACAO in ('T', 'D', 'O') and D.BLOQUEADO is null and M.FKEMPRESA = :EMPRESA
  union all
  select 'NFE ENTRADA', D.ID_PRODUTO, P.DESCRICAO, cast(M.NUMERO as varchar(20)), M.CHAVE, M.DATA_EMISSAO, D.QTD, 0
    from NFE_DETALHE D join NFE_MASTER M on M.CODIGO = D.FKNFE join CFOP F on F.CODIGO = M.CFOP join PRODUTO P on P.CODIGO = D.ID_PRODUTO
   where D.ID_PRODUTO like :PRODUTO and F.MOV_ES = 'E' and M.SITUACAO in ('2', '4', '7') and D.BLOQUEADO is null and M.FKEMPRESA = :EMPRESA
  union all
  select 'NFE SAIDA', D.ID_PRODUTO, P.DESCRICAO, cast(M.NUMERO as varchar(20)), M.CHAVE, M.DATA_EMISSAO, 0, D.QTD
    from NFE_DETALHE D join NFE_MASTER M on M.CODIGO = D.FKNFE join CFOP F on F.CODIGO = M.CFOP join PRODUTO P on P.CODIGO = D.ID_PRODUTO
   where D.ID_PRODUTO like :PRODUTO and F.MOV_ES = 'S' and M.SITUACAO in ('2', '4', '7') and D.BLOQUEADO is null and M.FKEMPRESA = :EMPRESA
) X
group by X.FK_PRODUTO, X.DESCRICAO, X.TIPO, X.NUMERO, X.CHAVE, X.DTENTRADA
order by X.DESCRICAO, X.DTENTRADA
;;

-- TFormParametroEstoqueFiscal product lists (cbRef / cbCodigo / cbProduto); described (columns only named by meaning; REFERENCIA inferred)
select CODIGO, REFERENCIA, DESCRICAO from PRODUTO order by DESCRICAO
;;

-- TFormReimprimir.qryVenda (receipts of a period); described (date parameter names chosen)
select M.NUMERO, M.DATA_EMISSAO, M.TOTAL, P.RAZAO
from NFCE_MASTER M left join PESSOA P on P.CODIGO = M.ID_CLIENTE
where M.DATA_EMISSAO between :INICIO and :FIM and (M.SITUACAO = 'T' or M.SITUACAO = 'O')
order by M.NUMERO desc
;;

-- TFormReimprimir.qryNFCE_M (the chosen receipt); described
select * from NFCE_MASTER where NUMERO = :NUMERO
;;

-- TdtmCBR.qryCBR_CONFIG; described (join kind and EMPRESA source columns COMPLEMENTO, BAIRRO, CIDADE, UF, CEP inferred)
select C.*, E.RAZAO as EMP_RAZAOSOCIAL, E.CNPJ as EMP_CNPJ, E.ENDERECO || ', ' || E.NUMERO as EMP_ENDERECO,
       E.COMPLEMENTO as EMP_COMPLEMENTO, E.BAIRRO as EMP_BAIRRO, E.CIDADE, E.UF as EMP_UF, E.CEP as EMP_CEP, E.FONE as EMP_TELEFONE
from CBR_CONFIG C join EMPRESA E on E.CODIGO = C.ID_EMPRESA
where C.ID_EMPRESA = :ID_EMPRESA
;;

-- TdtmCBR.tabCBR_REMESSA (remittances of the company); described
select * from CBR_REMESSA where ID_EMPRESA = :ID_EMPRESA
;;

-- TdtmCBR.tabCBR_REMESSA post of a new remittance (NewRecord + BeforePost values); described
insert into CBR_REMESSA (ID_EMPRESA, ID_CBR_REMESSA, ID_CBR_REMESSA_UUID, DATA, IDBANCO, AGENCIA, AGENCIA_DIGITO, CONTA, CONTA_DIGITO,
  CODIGO_CEDENTE, CONVENIO, MODALIDADE, LOCAL_DE_PAGAMENTO, INSTRUCAO1, INSTRUCAO2, CARTEIRA, MENSAGEM, PERCENTUAL_JUROS, PERCENTUAL_MULTA, CANCELADA)
values (:ID_EMPRESA, :ID_CBR_REMESSA, :ID_CBR_REMESSA_UUID, :DATA, :IDBANCO, :AGENCIA, :AGENCIA_DIGITO, :CONTA, :CONTA_DIGITO,
  :CODIGO_CEDENTE, :CONVENIO, :MODALIDADE, :LOCAL_DE_PAGAMENTO, :INSTRUCAO1, :INSTRUCAO2, :CARTEIRA, :MENSAGEM, :PERCENTUAL_JUROS, :PERCENTUAL_MULTA, :CANCELADA)
;;

-- TdtmCBR.tabCBR_REMESSA_TITULOS (detail of the remittance); described
select ID_CBR_TITULOS, DT_EMISSAO, DT_VENCIMENTO, VALOR, CLI_RAZAOSOCIAL, CLI_CNPJCPF, CLI_ENDERECO, CLI_ENDNUMERO, CLI_ENDBAIRRO,
       CLI_ENDCIDADE, CLI_ENDUF, CLI_ENDCEP, DT_PAGAMENTO, CANCELAMENTO_LOJA, PAGAMENTO_LOJA, ALTERACAO_LOJA
from CBR_REMESSA_TITULOS where ID_EMPRESA = :ID_EMPRESA and ID_CBR_REMESSA = :ID_CBR_REMESSA
;;

-- TdtmCBR.tabCBR_TITULOS (one receivable); described
select * from CRECEBER where FKEMPRESA = :FKEMPRESA and CODIGO = :CODIGO
;;

-- TdtmCBR.qryREMESSA_TITULOS (slips of the current remittance); described (join kind guessed as left)
select C.*, P.RAZAO, P.CNPJ, P.ENDERECO, P.NUMERO, P.BAIRRO, P.COMPLEMENTO, P.CEP, P.UF, P.MUNICIPIO,
       case C.REMESSA_REENVIAR when 'S' then 'Sim' when 'N' then 'Não' end as REMESSA_REENVIO
from CRECEBER C left join PESSOA P on P.CODIGO = C.FKCLIENTE
where C.ID_CBR_REMESSA_UUID = :ID_CBR_REMESSA_UUID and C.TIPO = 'B'
;;

-- TdtmCBR.qryCBR_TITULOS_SEL (every receivable of the current remittance); described
select C.*, P.RAZAO, P.CNPJ, P.ENDERECO, P.NUMERO, P.BAIRRO, P.COMPLEMENTO, P.CEP, P.UF, P.MUNICIPIO
from CRECEBER C left join PESSOA P on P.CODIGO = C.FKCLIENTE
where C.ID_CBR_REMESSA_UUID = :ID_CBR_REMESSA_UUID
;;

-- TdtmCBR.qryPESSOAS (customers of the company); described
select * from PESSOA where EMPRESA = :ID_EMPRESA
;;

-- TCbrREMESSA.GetNewID (on Dados.qryConsulta)
select MAX(ID_CBR_REMESSA) from CBR_REMESSA
;;

-- TCbrTIT.GetNewID (on Dados.qryConsulta)
select MAX(ID_CBR_TITULOS) from CBR_TITULOS
;;

-- TCbrRETORNO.GetNewIDCBR_RETORNO (on Dados.qryConsulta)
select MAX(ID_CBR_RETORNO) from CBR_RETORNO
;;

-- TCbrRETORNO.GetNewIDCBR_RETORNO_TITULOS (on Dados.qryConsulta); pasted: the return's ID_CBR_RETORNO (integer, Format %d) -> :PASTED1
select MAX(ID_CBR_RETORNO_TITULOS) from CBR_RETORNO_TITULOS where ID_CBR_RETORNO = :PASTED1
;;

-- TDadosSped.ApagaRegistro (1 of 8, on Dados.qryExecute)
delete from SPED_Produtos
;;

-- TDadosSped.ApagaRegistro (2 of 8)
delete from SPED_PARTICIPANTES
;;

-- TDadosSped.ApagaRegistro (3 of 8)
delete from SPED_Unidade
;;

-- TDadosSped.ApagaRegistro (4 of 8)
delete from SPED_H005
;;

-- TDadosSped.ApagaRegistro (5 of 8)
delete from SPED_H010
;;

-- TDadosSped.ApagaRegistro (6 of 8)
delete from SPED_c190
;;

-- TDadosSped.ApagaRegistro (7 of 8)
delete from SPED_c170
;;

-- TDadosSped.ApagaRegistro (8 of 8)
delete from SPED_c100
;;

-- TDadosSped.qrParticipantes (ImportaParticipante); described (COMPRA key guessed ID not needed here; UNION removes duplicates as the text says)
select '1' || C.FORNECEDOR as COD_PART, P.CNPJ, P.IE, P.RAZAO, P.ENDERECO, P.NUMERO, P.BAIRRO, P.CODMUN
from COMPRA C join PESSOA P on P.CODIGO = C.FORNECEDOR
where C.DTENTRADA between :DTINI and :DTFIM and C.STATUS = 'F' and C.MODELO in ('01', '1B', '04', '55', '65') and C.EMPRESA = :EMPRESA
union
select '2' || N.ID_CLIENTE, P.CNPJ, P.IE, P.RAZAO, P.ENDERECO, P.NUMERO, P.BAIRRO, P.CODMUN
from NFE_MASTER N join PESSOA P on P.CODIGO = N.ID_CLIENTE
where N.DATA_EMISSAO between :DTINI and :DTFIM and N.FKEMPRESA = :EMPRESA and N.SITUACAO = '2'
;;

-- TDadosSped.qrUnidades (ImportaUNidade); described
select distinct U.CODIGO, U.DESCRICAO
from COMPRA C join COMPRA_ITENS I on I.FK_COMPRA = C.ID join PRODUTO P on P.CODIGO = I.FK_PRODUTO join UNIDADE U on U.CODIGO = P.UNIDADE
where C.DTENTRADA between :DTINI and :DTFIM and C.STATUS = 'F' and C.EMPRESA = :EMPRESA
;;

-- TDadosSped.qrProdutos (ImportaProduto, Tela "P"); described
select P.CODIGO as COD_PROD, P.DESCRICAO, P.CODBARRA as GTIN, P.UNIDADE as ABREVIATURA, P.TIPO as TIPO_ITEM, P.NCM
  from COMPRA C join COMPRA_ITENS I on I.FK_COMPRA = C.ID join PRODUTO P on P.CODIGO = I.FK_PRODUTO
 where C.DTENTRADA between :DTINI and :DTFIM and C.STATUS = 'F' and C.EMPRESA = :EMPRESA
union
select P.CODIGO, P.DESCRICAO, P.CODBARRA, P.UNIDADE, P.TIPO, P.NCM
  from NFE_MASTER N join NFE_DETALHE D on D.FKNFE = N.CODIGO join PRODUTO P on P.CODIGO = D.ID_PRODUTO
 where N.DATA_EMISSAO between :DTINI and :DTFIM and N.SITUACAO = '2' and N.ID_EMITENTE = :EMPRESA
union
select P.CODIGO, P.DESCRICAO, P.CODBARRA, P.UNIDADE, P.TIPO, P.NCM
  from NFCE_MASTER M join NFCE_DETALHE D on D.FKVENDA = M.CODIGO join PRODUTO P on P.CODIGO = D.ID_PRODUTO
 where M.DATA_EMISSAO between :DTINI and :DTFIM and M.SITUACAO = 'T' and M.ID_EMITENTE = :EMPRESA
union
select P.CODIGO, P.DESCRICAO, P.CODBARRA, P.UNIDADE, P.TIPO, P.NCM
  from COMPRA C join COMPRA_ITENS I on I.FK_COMPRA = C.ID join PRODUTO P on P.CODIGO = I.FK_PRODUTO
 where C.DTENTRADA between :DTINI and :DTFIM and C.STATUS = 'F' and C.EMPRESA = :EMPRESA
;;

-- TDadosSped.qrProdutos (ImportaProduto, any other Tela); described
select distinct P.CODIGO as COD_PROD, P.DESCRICAO, P.CODBARRA as GTIN, P.UNIDADE as ABREVIATURA, P.TIPO as TIPO_ITEM, P.NCM
  from COMPRA C join COMPRA_ITENS I on I.FK_COMPRA = C.ID join PRODUTO P on P.CODIGO = I.FK_PRODUTO
 where C.DTENTRADA between :DTINI and :DTFIM and C.STATUS = 'F' and C.EMPRESA = :EMPRESA
;;

-- TDadosSped.qryConsUnidade (unit lookup, left open for ); described
select CODIGO, UNIDADE, DESCRICAO from SPED_UNIDADE where FK_SPED = :FK_SPED and FK_EMPRESA = :FK_EMPRESA
;;

-- TDadosSped.qryInventario (ImportaInventario); described (:DATA = 31 December of the previous year, strict "<"; no company filter)
select X.CODIGO, X.DESCRICAO, X.PR_CUSTO, sum(X.QTDE) as QTDE, sum(X.QTDS) as QTDS, sum(X.QTDE) - sum(X.QTDS) as SALDO
from (
  select P.CODIGO, P.DESCRICAO, P.PR_CUSTO, I.QTD as QTDE, cast(0 as numeric(18,3)) as QTDS
    from COMPRA C join COMPRA_ITENS I on I.FK_COMPRA = C.ID join PRODUTO P on P.CODIGO = I.FK_PRODUTO
   where C.DTENTRADA < :DATA and C.STATUS = 'F' and C.EHFISCAL = 'S'
  union all
  select P.CODIGO, P.DESCRICAO, P.PR_CUSTO, D.QTD, 0
    from NFE_MASTER N join NFE_DETALHE D on D.FKNFE = N.CODIGO join PRODUTO P on P.CODIGO = D.ID_PRODUTO
   where N.DATA_EMISSAO < :DATA and N.SITUACAO = '2' and N.MOVIMENTO = 'E'
  union all
  select P.CODIGO, P.DESCRICAO, P.PR_CUSTO, 0, D.QTD
    from NFCE_MASTER M join NFCE_DETALHE D on D.FKVENDA = M.CODIGO join PRODUTO P on P.CODIGO = D.ID_PRODUTO
   where M.DATA_EMISSAO < :DATA and M.SITUACAO = 'T'
  union all
  select P.CODIGO, P.DESCRICAO, P.PR_CUSTO, 0, D.QTD
    from NFE_MASTER N join NFE_DETALHE D on D.FKNFE = N.CODIGO join PRODUTO P on P.CODIGO = D.ID_PRODUTO
   where N.DATA_EMISSAO < :DATA and N.SITUACAO = '2' and N.MOVIMENTO = 'S'
) X
group by X.CODIGO, X.DESCRICAO, X.PR_CUSTO
having sum(X.QTDE) - sum(X.QTDS) > 0
order by X.DESCRICAO
;;

-- TDadosSped opening of the batch's SPED_H005 rows (ImportaInventario step 4); described
select * from SPED_H005 where FK_SPED = :FK_SPED
;;

-- TDadosSped module queries read by no operation: qryConfig_Sped; described
select FK_EMPRESA, IND_PERFIL, IND_ATIV, IND_EXP, IND_CCRF, IND_COMB, IND_USINA, IND_VA, IND_EE, IND_CART, IND_FORM, IND_AER,
       COD_INC_TRIB, IND_APRO_CRED, COD_TIPO_CONT, COD_REGIME_TRIBUTARIO, IND_REG_CUM, FK_USUARIO
from SPED_CONFIG where FK_EMPRESA = :FK_EMPRESA
;;

-- TDadosSped.qryEmpresa (module's own); described
select CODIGO, FANTASIA from EMPRESA order by RAZAO
;;

-- TDadosSped.qryContador; described
select CODIGO, NOME, CNPJ, CPF, CRC, ENDERECO, NUMERO, COMPLEMENTO, CEP, BAIRRO, COD_MUN, FONE, FAX, EMAIL, UF, FK_USUARIO, FK_EMPRESA
from CONTADOR order by NOME
;;

-- ImportaParticipante post of a SPED_PARTICIPANTES row (through a staging dataset of Dados); described
insert into SPED_PARTICIPANTES (CODIGO, FK_SPED, COD_PART, NOME, CNPJ, CPF, IE, COD_PAIS, COD_MUN, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, FK_EMPRESA, FK_USUARIO)
values (:CODIGO, :FK_SPED, :COD_PART, :NOME, :CNPJ, :CPF, :IE, :COD_PAIS, :COD_MUN, :ENDERECO, :NUMERO, :COMPLEMENTO, :BAIRRO, :FK_EMPRESA, :FK_USUARIO)
;;

-- ImportaUNidade post of a SPED_UNIDADE row; described
insert into SPED_UNIDADE (CODIGO, FK_SPED, UNIDADE, DESCRICAO, FK_EMPRESA, FK_USUARIO)
values (:CODIGO, :FK_SPED, :UNIDADE, :DESCRICAO, :FK_EMPRESA, :FK_USUARIO)
;;

-- ImportaProduto post of a SPED_PRODUTOS row; described
insert into SPED_PRODUTOS (CODIGO, FK_SPED, FK_PRODUTO, FK_UNIDADE, DESCRICAO, COD_BARRA, TIPO_ITEM, COD_NCM, ALIQ_ICMS, FK_EMPRESA, FK_USUARIO)
values (:CODIGO, :FK_SPED, :FK_PRODUTO, :FK_UNIDADE, :DESCRICAO, :COD_BARRA, :TIPO_ITEM, :COD_NCM, :ALIQ_ICMS, :FK_EMPRESA, :FK_USUARIO)
;;

-- ImportaInventario post of the SPED_H005 header; described
insert into SPED_H005 (CODIGO, DT_INV, VL_INV, FK_SPED, FK_EMPRESA, FK_USUARIO)
values (:CODIGO, :DT_INV, :VL_INV, :FK_SPED, :FK_EMPRESA, :FK_USUARIO)
;;

-- ImportaInventario post of a SPED_H010 line; described
insert into SPED_H010 (CODIGO, QTD, VL_UNIT, VL_ITEM, IND_PROP, FK_H005, FK_PRODUTO, FK_EMPRESA, FK_USUARIO)
values (:CODIGO, :QTD, :VL_UNIT, :VL_ITEM, :IND_PROP, :FK_H005, :FK_PRODUTO, :FK_EMPRESA, :FK_USUARIO)
;;

-- ImportaInventario edit of the header total (step 6); described
update SPED_H005 set VL_INV = :VL_INV where CODIGO = :CODIGO
;;

-- TDadosSped.ImportaEntradaCompra header query; described
select * from COMPRA
where DTENTRADA between :DTINI and :DTFIM and STATUS in ('F', 'C') and MODELO in ('01', '1B', '04', '55', '65') and EMPRESA = :EMPRESA
order by NR_NOTA
;;

-- TDadosSped.ImportaEntradaCompra line query; described (the text says numeric columns are read as 0 when null: coalesce per column not written here)
select I.*, P.DESCRICAO, P.UNIDADE
from COMPRA_ITENS I join PRODUTO P on P.CODIGO = I.FK_PRODUTO
where I.FK_COMPRA = :FK_COMPRA
;;

-- TDadosSped.ImportaEntradaNFe header query; described (CFOP key column guessed CODIGO)
select N.* from NFE_MASTER N join CFOP F on F.CODIGO = N.CFOP
where N.DATA_EMISSAO between :DTINI and :DTFIM and N.SITUACAO in ('2', '3', '6') and N.ID_EMITENTE = :EMPRESA and F.TIPO = 'E'
order by N.NUMERO
;;

-- TDadosSped.ImportaEntradaNFe line query; described (alias UNIDADE_PRODUTO chosen by the note-taker: NFE_DETALHE also has UNIDADE; the text says the product's UNIDADE is used here)
select D.*, P.DESCRICAO, P.UNIDADE as UNIDADE_PRODUTO
from NFE_DETALHE D join PRODUTO P on P.CODIGO = D.ID_PRODUTO
where D.FKNFE = :FKNFE
;;

-- TDadosSped.ImportaSaidaNCFe header query; described
select * from NFCE_MASTER
where DATA_EMISSAO between :DTINI and :DTFIM and FKEMPRESA = :EMPRESA and SITUACAO in ('T', 'C')
;;

-- TDadosSped.ImportaSaidaNCFe line query; described (the text's mapping reads QUANTIDADE and 0 for freight, insurance, expenses, ST, IPI, freight kind 9, CST_IPI '99': written as aliases, see doubts)
select D.*, D.QTD as QUANTIDADE, P.DESCRICAO, 0 as SEGURO, 0 as DESPESAS, 0 as FRETE, 0 as VALOR_ICMS_ST, 0 as VALOR_IPI, '99' as CST_IPI
from NFCE_DETALHE D join PRODUTO P on P.CODIGO = D.ID_PRODUTO
where D.FKVENDA = :FKVENDA
;;

-- TDadosSped.ImportaSaidaNFe header query; described
select N.* from NFE_MASTER N join CFOP F on F.CODIGO = N.CFOP
where N.DATA_EMISSAO between :DTINI and :DTFIM and N.FKEMPRESA = :EMPRESA and F.TIPO = 'S' and N.SITUACAO in ('2', '3', '5', '6')
;;

-- TDadosSped.ImportaSaidaNFe line query; described
select D.*, P.DESCRICAO
from NFE_DETALHE D join PRODUTO P on P.CODIGO = D.ID_PRODUTO
where D.FKNFE = :FKNFE
;;

-- importers' post of a SPED_C100 header; described
insert into SPED_C100 (CODIGO, FK_SPED, FK_PARTICIPANTES, IND_OPER, IND_EMIT, COD_MOD, COD_SIT, SER, NUM_DOC, CHV_NFE, DT_DOC, DT_E_S, VL_DOC,
  IND_PGTO, VL_DESC, VL_MERC, IND_FRT, VL_SEGURO, VL_OUT_DA, VL_FRETE, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_IPI, VL_PIS, VL_COFINS)
values (:CODIGO, :FK_SPED, :FK_PARTICIPANTES, :IND_OPER, :IND_EMIT, :COD_MOD, :COD_SIT, :SER, :NUM_DOC, :CHV_NFE, :DT_DOC, :DT_E_S, :VL_DOC,
  :IND_PGTO, :VL_DESC, :VL_MERC, :IND_FRT, :VL_SEGURO, :VL_OUT_DA, :VL_FRETE, :VL_BC_ICMS, :VL_ICMS, :VL_BC_ICMS_ST, :VL_ICMS_ST, :VL_IPI, :VL_PIS, :VL_COFINS)
;;

-- importers' post of a SPED_C170 line; described
insert into SPED_C170 (CODIGO, FK_C100, FK_UNIDADE, FK_PRODUTO, DESCRICAO, QTD, VL_ITEM, VL_DESC, IND_MOV, CST_ICMS, CFOP, VL_BC_ICMS, ALIQ_ICM, VL_ICMS,
  VL_BC_ICMS_ST, ALIQ_ST, VL_ICMS_ST, CST_IPI, VL_BC_IPI, ALIQ_IPI, VL_IPI, VL_BC_PIS, ALIQ_PIS_PERC, VL_PIS, VL_BC_COFINS, ALIQ_COFINS_PERC, VL_COFINS,
  CST_PIS, CST_COFINS, VL_OPR)
values (:CODIGO, :FK_C100, :FK_UNIDADE, :FK_PRODUTO, :DESCRICAO, :QTD, :VL_ITEM, :VL_DESC, :IND_MOV, :CST_ICMS, :CFOP, :VL_BC_ICMS, :ALIQ_ICM, :VL_ICMS,
  :VL_BC_ICMS_ST, :ALIQ_ST, :VL_ICMS_ST, :CST_IPI, :VL_BC_IPI, :ALIQ_IPI, :VL_IPI, :VL_BC_PIS, :ALIQ_PIS_PERC, :VL_PIS, :VL_BC_COFINS, :ALIQ_COFINS_PERC, :VL_COFINS,
  :CST_PIS, :CST_COFINS, :VL_OPR)
;;

-- TDadosSped.REGC190 qryConsC100; described (NOT IN also drops NULL COD_SIT, as the text wants; an empty-string COD_SIT would pass)
select CODIGO from SPED_C100 where FK_SPED = :FK_SPED and COD_SIT not in ('02', '03', '04')
;;

-- TDadosSped.REGC190 qryConsC170 (lines of one header grouped); described
select L.CST_ICMS, L.CFOP, L.ALIQ_ICM, sum(L.VL_ITEM) as VL_ITEM, sum(L.VL_OPR) as VL_OPR, sum(L.VL_BC_ICMS) as VL_BC_ICMS, sum(L.VL_ICMS) as VL_ICMS,
       sum(L.VL_BC_ICMS_ST) as VL_BC_ICMS_ST, sum(L.VL_ICMS_ST) as VL_ICMS_ST, sum(L.VL_IPI) as VL_IPI
from SPED_C170 L join SPED_C100 H on H.CODIGO = L.FK_C100
where L.FK_C100 = :FK_C100 and H.COD_MOD in ('55', '65') and H.COD_SIT not in ('02', '03', '04')
group by L.CST_ICMS, L.CFOP, L.ALIQ_ICM
;;

-- REGC190 post of a SPED_C190 row; described
insert into SPED_C190 (CODIGO, FK_C100, CFOP, CST_ICMS, ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_IPI)
values (:CODIGO, :FK_C100, :CFOP, :CST_ICMS, :ALIQ_ICMS, :VL_OPR, :VL_BC_ICMS, :VL_ICMS, :VL_BC_ICMS_ST, :VL_ICMS_ST, :VL_IPI)
;;
