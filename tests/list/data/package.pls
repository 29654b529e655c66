CREATE OR REPLACE PACKAGE player AS
  [playlist] PROCEDURE play;
END player;
