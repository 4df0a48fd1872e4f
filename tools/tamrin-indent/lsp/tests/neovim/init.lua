-- Neovim, headless, as a user would set it up: the language server attached to module files by
-- their names. Once the server is ready, the file opened is formatted, written, and Neovim quits;
-- any failure quits with status 2 and says why on standard error. Written for Neovim 0.7 (the
-- oldest supported), whose calls later versions still take or have renamed.
local command = vim.fn.json_decode(vim.env.TAMRIN_LSP_COMMAND)
local timeout = 60000
local client_id

local function fail(message)
  io.stderr:write(message .. '\n')
  vim.cmd('cquit 2')
end

vim.api.nvim_create_autocmd('BufReadPost', {
  pattern = { '*.bas', '*.cls', '*.frm', '*.ctl' },
  callback = function(args)
    client_id = client_id or vim.lsp.start_client({ name = 'tamrin-indent', cmd = command, root_dir = vim.fn.getcwd() })
    vim.lsp.buf_attach_client(args.buf, client_id)
  end,
})

vim.api.nvim_create_autocmd('VimEnter', {
  callback = function()
    if vim.bo.fileformat ~= 'dos' then return fail('the file was not read with Windows line ends') end
    local ready = vim.wait(timeout, function()
      local client = client_id and vim.lsp.get_client_by_id(client_id)
      return client ~= nil and client.initialized
    end)
    if not ready then return fail('the language server did not start') end
    local ok, err = pcall(function()
      if vim.lsp.buf.format then
        vim.lsp.buf.format({ timeout_ms = timeout })
      else
        vim.lsp.buf.formatting_sync(nil, timeout)
      end
    end)
    if not ok then return fail('formatting failed: ' .. tostring(err)) end
    if not vim.bo.modified then return fail('formatting changed nothing') end
    vim.cmd('write')
    vim.cmd('qall')
  end,
})
