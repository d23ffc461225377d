-- Databases, tables, views and accounts used by the service-provision authorisation desk.
--
--   zelmor  main database of the administrative system (requests, companies, cost centres,
--           budget allocations and movements, audit log, configuration)
--   oxa     people directory (people and their contacts)
--   polo    published versions of the desktop programs
--
-- Load as root (or another account with ALL PRIVILEGES WITH GRANT OPTION):
--   mariadb < db/schema.sql
-- Loading it again drops and recreates the three databases, empty, and resets the two
-- application accounts to exactly the privileges granted at the end of this file.
--
-- The web system writes these tables by rules of its own: a request may name a company, person
-- or cost centre that has no row, and ids and values may be null. So there are no foreign keys,
-- every column but the primary keys and the S/N flags takes NULL, and the views reach the
-- looked-up tables through LEFT JOIN, so that a request still shows when one of them has no row
-- for it.

SET NAMES utf8mb4 COLLATE utf8mb4_unicode_ci;

DROP DATABASE IF EXISTS zelmor;
DROP DATABASE IF EXISTS oxa;
DROP DATABASE IF EXISTS polo;

CREATE DATABASE oxa    CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE DATABASE zelmor CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE DATABASE polo   CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;

-- ---------------------------------------------------------------------------------------------
-- oxa: people directory
-- ---------------------------------------------------------------------------------------------

CREATE TABLE oxa.oxa_pessoa (
  ID_Pessoa       INT UNSIGNED NOT NULL AUTO_INCREMENT,
  Nome            VARCHAR(150) NULL,
  cpf             VARCHAR(14)  NULL,
  data_cadastro   DATETIME     NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (ID_Pessoa),
  KEY ix_pessoa_nome (Nome)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci
  COMMENT='Pessoas cadastradas: servidores, docentes, alunos e contatos externos';

CREATE TABLE oxa.oxa_tipo_contato (
  tp_contato      INT UNSIGNED NOT NULL,
  descricao       VARCHAR(60)  NULL,
  PRIMARY KEY (tp_contato)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci
  COMMENT='Tipos de contato (6 = e-mail)';

CREATE TABLE oxa.oxa_contato (
  id_contato      INT UNSIGNED NOT NULL AUTO_INCREMENT,
  id_pessoa       INT UNSIGNED NULL,
  tp_contato      INT UNSIGNED NULL,
  contato         VARCHAR(150) NULL,
  PRIMARY KEY (id_contato),
  KEY ix_contato_pessoa_tipo (id_pessoa, tp_contato),
  KEY ix_contato_tipo_contato (tp_contato, contato)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci
  COMMENT='Contatos de cada pessoa (telefones, e-mails) por tipo de contato';

-- ---------------------------------------------------------------------------------------------
-- zelmor: cost centres and budget
-- ---------------------------------------------------------------------------------------------

CREATE TABLE zelmor.adm_centro_despesa (
  id               INT UNSIGNED NOT NULL AUTO_INCREMENT,
  Sigla            VARCHAR(20)  NULL,
  Descricao_centro VARCHAR(150) NULL DEFAULT '',
  Tipo             VARCHAR(40)  NULL DEFAULT 'ADMINISTRATIVO',
  posicao          VARCHAR(40)  NULL DEFAULT '',
  PRIMARY KEY (id),
  KEY ix_centro_sigla (Sigla),
  KEY ix_centro_posicao (posicao),
  KEY ix_centro_tipo_sigla (Tipo, Sigla)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci
  COMMENT='Centros de despesa; posicao é o código hierárquico, com os níveis separados por ponto';

CREATE TABLE zelmor.adm_centro_despesa_taxas (
  id                 INT UNSIGNED NOT NULL AUTO_INCREMENT,
  ID_Centro_Despesa  INT UNSIGNED NULL,
  ID_Centro_Receptor INT UNSIGNED NULL,
  taxa               DECIMAL(7,3) NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY ix_taxas_pagador (ID_Centro_Despesa),
  KEY ix_taxas_receptor (ID_Centro_Receptor)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci
  COMMENT='Taxas (%) que um centro pagador repassa a cada centro receptor sobre suas receitas';

CREATE TABLE zelmor.adm_dotacoes (
  id          INT UNSIGNED NOT NULL AUTO_INCREMENT,
  Numero      VARCHAR(30)  NULL,
  Descricao   VARCHAR(150) NULL DEFAULT '',
  Tipo        VARCHAR(20)  NULL DEFAULT 'RECEITA',
  PRIMARY KEY (id),
  KEY ix_dotacoes_numero (Numero),
  KEY ix_dotacoes_tipo_numero (Tipo, Numero)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci
  COMMENT='Dotações orçamentárias (rubricas de receita e de despesa)';

CREATE TABLE zelmor.adm_movimento (
  id                  INT UNSIGNED  NOT NULL AUTO_INCREMENT,
  id_dotacao          INT UNSIGNED  NULL,
  id_centro           INT UNSIGNED  NULL,
  valor               DECIMAL(15,2) NULL DEFAULT 0,
  data                DATETIME      NULL,
  nr_proc             VARCHAR(30)   NULL,
  DescricaoMovimento  VARCHAR(255)  NULL,
  situacao            VARCHAR(20)   NULL,
  Numero_IVR          VARCHAR(20)   NULL,
  PRIMARY KEY (id),
  KEY ix_movimento_centro_data (id_centro, data),
  KEY ix_movimento_dotacao (id_dotacao),
  KEY ix_movimento_nr_proc (nr_proc)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci
  COMMENT='Movimentos orçamentários lançados por centro de despesa e dotação';

-- ---------------------------------------------------------------------------------------------
-- zelmor: service-provision requests
-- ---------------------------------------------------------------------------------------------

CREATE TABLE zelmor.ps_empresa (
  ID_empresa          INT UNSIGNED NOT NULL AUTO_INCREMENT,
  nome_empresa        VARCHAR(150) NULL,
  site                VARCHAR(150) NULL,
  cnpj                VARCHAR(18)  NULL,
  inscricao_estadual  VARCHAR(20)  NULL,
  endereco            VARCHAR(150) NULL,
  numero              VARCHAR(10)  NULL,
  bairro              VARCHAR(80)  NULL,
  cep                 VARCHAR(9)   NULL,
  cidade              VARCHAR(80)  NULL,
  uf                  CHAR(2)      NULL,
  telefone            VARCHAR(20)  NULL,
  fax                 VARCHAR(20)  NULL,
  PRIMARY KEY (ID_empresa),
  KEY ix_empresa_nome (nome_empresa),
  KEY ix_empresa_cnpj (cnpj)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci
  COMMENT='Empresas contratantes de prestação de serviços';

CREATE TABLE zelmor.ps_autoriza (
  ID_autorizacao               INT UNSIGNED  NOT NULL AUTO_INCREMENT,
  numero_autorizacao           VARCHAR(20)   NULL DEFAULT '',
  data                         DATETIME      NULL DEFAULT CURRENT_TIMESTAMP,
  ID_empresa                   INT UNSIGNED  NULL,
  ID_pessoa                    INT UNSIGNED  NULL,
  ID_centrodespesa             INT UNSIGNED  NULL,
  nome_contato                 VARCHAR(100)  NULL,
  tp_contato                   INT UNSIGNED  NULL,
  contato                      VARCHAR(150)  NULL,
  unidade_executora            VARCHAR(150)  NULL,
  prazo_pagamento              VARCHAR(100)  NULL,
  descricao_autorizacao        TEXT          NULL,
  valor_total                  DECIMAL(15,2) NULL,
  valor_centro                 DECIMAL(15,2) NULL,
  autoriza_chefe_centro        CHAR(1)       NOT NULL DEFAULT 'N',
  autoriza_chefe_departamento  CHAR(1)       NOT NULL DEFAULT 'N',
  num_notafiscal               VARCHAR(30)   NULL,
  baixa                        CHAR(1)       NOT NULL DEFAULT 'N',
  data_baixa                   DATETIME      NULL,
  num_recibo                   VARCHAR(30)   NULL,
  PRIMARY KEY (ID_autorizacao),
  -- pending list: equality on the three flags, newest first
  KEY ix_autoriza_pendentes (baixa, autoriza_chefe_centro, autoriza_chefe_departamento, data),
  KEY ix_autoriza_data (data),
  KEY ix_autoriza_data_baixa (data_baixa),
  KEY ix_autoriza_numero (numero_autorizacao),
  KEY ix_autoriza_empresa (ID_empresa),
  KEY ix_autoriza_pessoa (ID_pessoa),
  KEY ix_autoriza_centro (ID_centrodespesa)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci
  COMMENT='Autorizações de prestação de serviços: aprovações, nota fiscal e baixa';

CREATE TABLE zelmor.ps_operador (
  ID_operador   INT UNSIGNED NOT NULL AUTO_INCREMENT,
  ID_pessoa     INT UNSIGNED NULL,
  Servico       CHAR(1)      NOT NULL DEFAULT 'S',
  Numero_Ivr    VARCHAR(20)  NULL,
  PRIMARY KEY (ID_operador),
  KEY ix_operador_pessoa (ID_pessoa)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci
  COMMENT='Operadores do setor de prestação de serviços (Servico = S: habilitado) e sua matrícula';

CREATE TABLE zelmor.ps_log (
  id          INT UNSIGNED NOT NULL AUTO_INCREMENT,
  descricao   VARCHAR(255) NULL DEFAULT '',
  usuario     VARCHAR(150) NULL DEFAULT '',
  aplicativo  VARCHAR(30)  NULL DEFAULT '',
  data        DATETIME     NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  KEY ix_log_data (data),
  KEY ix_log_usuario (usuario)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci
  COMMENT='Registro das ações feitas nos pedidos de prestação de serviços';

CREATE TABLE zelmor.ps_log_erro (
  id          INT UNSIGNED NOT NULL AUTO_INCREMENT,
  usuario     VARCHAR(150) NULL DEFAULT '',
  descricao   VARCHAR(255) NULL DEFAULT '',
  erro        TEXT         NULL,
  aplicativo  VARCHAR(30)  NULL DEFAULT '',
  data        DATETIME     NULL DEFAULT CURRENT_TIMESTAMP,
  ip          VARCHAR(45)  NULL,
  PRIMARY KEY (id),
  KEY ix_log_erro_data (data)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci
  COMMENT='Registro das falhas ocorridas nas ações sobre pedidos de prestação de serviços';

CREATE TABLE zelmor.sys_configura (
  id                     INT UNSIGNED NOT NULL AUTO_INCREMENT,
  manutencao_prestacao   CHAR(1)      NOT NULL DEFAULT 'N',
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci
  COMMENT='Configuração geral do sistema (uma linha); manutencao_prestacao = S bloqueia o acesso';

-- ---------------------------------------------------------------------------------------------
-- polo: published versions
-- ---------------------------------------------------------------------------------------------

CREATE TABLE polo.upgrade (
  id          INT UNSIGNED NOT NULL AUTO_INCREMENT,
  sistema     VARCHAR(40)  NULL,
  Versao      VARCHAR(20)  NULL DEFAULT '',
  HostName    VARCHAR(150) NULL,
  arquivos    VARCHAR(500) NULL,
  caminho     VARCHAR(255) NULL,
  PRIMARY KEY (id),
  KEY ix_upgrade_sistema (sistema)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci
  COMMENT='Versão publicada de cada sistema desktop e arquivos da atualização (separados por ;)';

-- ---------------------------------------------------------------------------------------------
-- Views. They run with their definer's rights, so the application accounts need no access to
-- the tables behind them.
-- ---------------------------------------------------------------------------------------------

-- Every request, whether or not its company, requester, cost centre and contact kind have a
-- row: the looked-up columns are then null.
CREATE OR REPLACE ALGORITHM = MERGE DEFINER = CURRENT_USER SQL SECURITY DEFINER
VIEW zelmor.VW_AUTORIZACAO AS
SELECT A.ID_autorizacao,
       A.numero_autorizacao,
       A.data,
       A.ID_empresa,
       E.nome_empresa,
       A.ID_pessoa,
       P.Nome,
       A.nome_contato,
       T.descricao,
       A.contato,
       A.unidade_executora,
       A.prazo_pagamento,
       A.descricao_autorizacao,
       A.ID_centrodespesa,
       C.Sigla,
       C.Descricao_centro,
       A.valor_total,
       A.valor_centro,
       A.num_notafiscal,
       A.baixa,
       A.autoriza_chefe_centro,
       A.autoriza_chefe_departamento
  FROM zelmor.ps_autoriza A
  LEFT JOIN zelmor.ps_empresa E         ON E.ID_empresa = A.ID_empresa
  LEFT JOIN oxa.oxa_pessoa P            ON P.ID_Pessoa = A.ID_pessoa
  LEFT JOIN zelmor.adm_centro_despesa C ON C.id = A.ID_centrodespesa
  LEFT JOIN oxa.oxa_tipo_contato T      ON T.tp_contato = A.tp_contato;

CREATE OR REPLACE ALGORITHM = MERGE DEFINER = CURRENT_USER SQL SECURITY DEFINER
VIEW zelmor.VW_EMPRESA AS
SELECT E.ID_empresa,
       E.site,
       E.cnpj,
       E.inscricao_estadual,
       E.endereco,
       E.numero,
       E.bairro,
       E.cep,
       E.cidade,
       E.uf,
       E.telefone,
       E.fax
  FROM zelmor.ps_empresa E;

-- An operator's address is each of the person's e-mail contacts (type 6).
CREATE OR REPLACE ALGORITHM = MERGE DEFINER = CURRENT_USER SQL SECURITY DEFINER
VIEW zelmor.VW_OPERADORES AS
SELECT C.contato,
       O.Servico,
       O.Numero_Ivr
  FROM zelmor.ps_operador O
  JOIN oxa.oxa_contato C ON C.id_pessoa = O.ID_pessoa AND C.tp_contato = 6;

CREATE OR REPLACE ALGORITHM = MERGE DEFINER = CURRENT_USER SQL SECURITY DEFINER
VIEW zelmor.VW_DOTACAO AS
SELECT D.Numero,
       D.Tipo
  FROM zelmor.adm_dotacoes D;

-- ---------------------------------------------------------------------------------------------
-- Accounts. Anonymous accounts would shadow the application accounts for local connections.
-- ---------------------------------------------------------------------------------------------

DROP USER IF EXISTS ''@'localhost';
SET @anonimo = CONCAT('DROP USER IF EXISTS ''''@''', @@hostname, '''');
PREPARE drop_anonimo FROM @anonimo;
EXECUTE drop_anonimo;
DEALLOCATE PREPARE drop_anonimo;

CREATE USER IF NOT EXISTS 'zelmor'@'%' IDENTIFIED BY 'zel2026';
ALTER USER 'zelmor'@'%' IDENTIFIED BY 'zel2026';
CREATE USER IF NOT EXISTS 'aplicativo'@'%' IDENTIFIED BY 'aplic2026';
ALTER USER 'aplicativo'@'%' IDENTIFIED BY 'aplic2026';

REVOKE ALL PRIVILEGES, GRANT OPTION FROM 'zelmor'@'%';
REVOKE ALL PRIVILEGES, GRANT OPTION FROM 'aplicativo'@'%';

-- Desktop client session: reads requests, look-ups and people; writes the audit log, the
-- revenue movements and the invoice/settlement columns of a request.
GRANT SELECT ON zelmor.VW_AUTORIZACAO           TO 'zelmor'@'%';
GRANT SELECT ON zelmor.VW_EMPRESA               TO 'zelmor'@'%';
GRANT SELECT ON zelmor.VW_OPERADORES            TO 'zelmor'@'%';
GRANT SELECT ON zelmor.ps_autoriza              TO 'zelmor'@'%';
GRANT SELECT ON zelmor.ps_empresa               TO 'zelmor'@'%';
GRANT SELECT ON zelmor.adm_centro_despesa       TO 'zelmor'@'%';
GRANT SELECT ON zelmor.adm_centro_despesa_taxas TO 'zelmor'@'%';
GRANT SELECT ON zelmor.adm_dotacoes             TO 'zelmor'@'%';
GRANT SELECT ON zelmor.sys_configura            TO 'zelmor'@'%';
GRANT SELECT ON oxa.oxa_pessoa                  TO 'zelmor'@'%';
GRANT SELECT ON oxa.oxa_contato                 TO 'zelmor'@'%';
GRANT INSERT ON zelmor.ps_log                   TO 'zelmor'@'%';
GRANT INSERT ON zelmor.ps_log_erro              TO 'zelmor'@'%';
GRANT INSERT ON zelmor.adm_movimento            TO 'zelmor'@'%';
GRANT UPDATE (num_notafiscal, baixa, data_baixa, num_recibo) ON zelmor.ps_autoriza TO 'zelmor'@'%';

-- Version check and combo-box lists.
GRANT SELECT ON polo.upgrade                    TO 'aplicativo'@'%';
GRANT SELECT ON zelmor.VW_OPERADORES            TO 'aplicativo'@'%';
GRANT SELECT ON zelmor.VW_DOTACAO               TO 'aplicativo'@'%';
GRANT SELECT ON zelmor.adm_centro_despesa       TO 'aplicativo'@'%';

FLUSH PRIVILEGES;
